/*
 * Carries the adult PIN request from the program's lock to QML and back. A request installs a
 * prompt on the model's lock; when the lock calls it, the completion is parked under a fresh token
 * and the signal goes out with that token, and the answer slot hands the typed value to the parked
 * completion.
 */
#include "app/vodview/VodPinAsk.h"

#include "app/model/AppModel.h"
#include "core/model/AdultLock.h"
#include "core/model/ModelParts.h"

namespace ondrel {

QObject* VodPinAsk::model() const {
    return model_.data();
}

void VodPinAsk::setModel(QObject* model) {
    auto* app = qobject_cast<AppModel*>(model);
    if (app == model_) return;
    model_ = app;
    emit modelChanged();
}

void VodPinAsk::ask(const QJSValue& then) {
    if (!model_) return;
    AdultLock& lock = model_->parts().lock();
    // Installed at each request: the prompt of whichever screen asked last answers.
    lock.setPrompt([self = QPointer<VodPinAsk>(this)](const std::string& message,
                                                      std::function<void(std::optional<std::string>)> done) {
        if (!self) {
            done(std::nullopt);
            return;
        }
        const int token = self->nextToken_++;
        // Parked before the signal goes out, so a handler that answers at once already finds its
        // token.
        self->waiting_[token] = [done](const QVariant& typed) {
            done(typed.isNull() ? std::nullopt : std::optional<std::string>(typed.toString().toStdString()));
        };
        emit self->pinWanted(token, QString::fromStdString(message));
    });
    lock.askPin([self = QPointer<VodPinAsk>(this), then] {
        if (self && then.isCallable()) QJSValue(then).call();
    });
}

void VodPinAsk::answerPin(int token, const QVariant& typed) {
    const auto found = waiting_.find(token);
    if (found == waiting_.end()) return;
    // Moved out and erased before it runs: a second answer to the same token finds nothing, and a
    // completion that asks again may change the map.
    const std::function<void(const QVariant&)> done = std::move(found->second);
    waiting_.erase(found);
    done(typed.isValid() && !typed.isNull() ? QVariant(typed.toString()) : QVariant());
}

} // namespace ondrel
