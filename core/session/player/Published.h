#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ondrel {

// A value that tells its subscribers of every later assignment, on the thread that assigns it.
// A subscription never sees the value held when it was made, only the ones set after it, and
// ends when its handle goes.
template <class T>
class Published {
public:
    using Observer = std::function<void(const T&)>;

    // Ends the subscription when destroyed; may outlive the published value.
    class Subscription {
    public:
        Subscription() = default;
        explicit Subscription(std::shared_ptr<Observer> observer)
            : observer_(std::move(observer)) {}
        Subscription(Subscription&&) noexcept = default;
        Subscription& operator=(Subscription&&) noexcept = default;
        ~Subscription() { reset(); }
        // An observer that ends its own subscription while it runs finishes that run.
        void reset() { observer_.reset(); }
        explicit operator bool() const { return observer_ != nullptr; }

    private:
        std::shared_ptr<Observer> observer_;
    };

    Published() = default;
    explicit Published(T value)
        : value_(std::move(value)) {}
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    const T& operator()() const { return value_; }
    const T& value() const { return value_; }

    // Every assignment is told, an equal value included, like a property setter.
    void set(T value) {
        value_ = std::move(value);
        // Observers may subscribe or unsubscribe while they are told.
        const std::vector<std::weak_ptr<Observer>> observers = observers_;
        for (const std::weak_ptr<Observer>& weak : observers)
            if (const std::shared_ptr<Observer> observer = weak.lock()) (*observer)(value_);
        std::erase_if(observers_, [](const std::weak_ptr<Observer>& weak) { return weak.expired(); });
    }

    [[nodiscard]] Subscription subscribe(Observer observer) {
        auto held = std::make_shared<Observer>(std::move(observer));
        observers_.push_back(held);
        return Subscription(std::move(held));
    }

private:
    T value_{};
    std::vector<std::weak_ptr<Observer>> observers_;
};

} // namespace ondrel
