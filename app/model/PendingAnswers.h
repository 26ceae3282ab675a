#pragma once

#include <QVariant>
#include <functional>
#include <map>

namespace ondrel {

// The answers a model waits for from its dialogs, each under the token the dialog hands back.
class PendingAnswers {
public:
    using Answer = std::function<void(const QVariant&)>;

    int wait(Answer answer) {
        const int token = next_++;
        waiting_[token] = std::move(answer);
        return token;
    }

    // Runs the token's answer once; false when nothing waits under it (answered, or never asked).
    bool answer(int token, const QVariant& value) {
        const auto found = waiting_.find(token);
        if (found == waiting_.end()) return false;
        const Answer done = std::move(found->second);
        waiting_.erase(found);
        done(value);
        return true;
    }

private:
    int next_ = 1;
    std::map<int, Answer> waiting_;
};

} // namespace ondrel
