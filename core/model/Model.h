#pragma once

#include "core/model/AppCore.h"
#include "core/model/CoreParts.h"
#include "core/model/ModelParts.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ondrel {

// The application model: the AppCore and the parts around it, which it reaches through this
// owner. Main thread only.
class Model final : private CoreParts {
public:
    struct Setup {
        // Its parts are the model's own; its preferences, main thread, clock, timers and texts
        // are the parts' too.
        AppCore::Environment core;
        ModelParts::Setup parts{};
        std::function<std::string()> lang{}; // the interface language code
        std::function<void()> stopPlayer{};  // stops the program's player; none: there is none
    };

    explicit Model(Setup setup);
    ~Model() override;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    AppCore& core() { return *core_; }
    const AppCore& core() const { return *core_; }
    ModelParts& parts() { return *parts_; }
    const ModelParts& parts() const { return *parts_; }

    // Told of every change of a published field, after the parts have seen it.
    void setObserver(std::function<void(ModelState::Field)> observer);

private:
    void play(const Channel& channel) override;
    void stopPlayback() override;
    void refreshNow() override;
    void loadFavs() override;
    void loadPrograms() override;
    bool vodActive() const override;
    void endLive() override;
    void stopPlayer() override;

    std::function<void()> stopPlayer_;
    std::unique_ptr<AppCore> core_;
    // Made after the core whose state they read and change; they go first.
    std::unique_ptr<ModelParts> parts_;
};

} // namespace ondrel
