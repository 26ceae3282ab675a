/*
 * Holds the loaded details of the first title in a grid and offers them as plain Qt values. follow
 * compares the current first title with the one shown, starts a load when they differ, and
 * publishes the result only if the grid still agrees when the load ends. The getters return empty
 * values while nothing is shown.
 */
#include "app/vodview/VodBand.h"

#include "app/vod/VodModelObject.h"
#include "core/model/vod/VodDetailModel.h"
#include "core/model/vod/VodModel.h"

namespace ondrel {
namespace {

QString qt(const std::optional<std::string>& text) {
    return text ? QString::fromStdString(*text) : QString();
}

// The id of the grid's first title, none for an empty grid.
std::optional<std::string> firstId(const VodModel& model) {
    if (model.items().empty()) return std::nullopt;
    return model.items().front().id;
}

} // namespace

VodBand::~VodBand() = default;

QObject* VodBand::vm() const {
    return vm_.data();
}

void VodBand::setVm(QObject* vm) {
    // An object of another type casts to null and so counts as having no model. The old details
    // are dropped here, but loading waits for a call to follow.
    auto* model = qobject_cast<VodModelObject*>(vm);
    if (model == vm_) return;
    vm_ = model;
    shown_.reset();
    emit vmChanged();
    emit changed();
}

QString VodBand::itemId() const {
    return shown_ ? QString::fromStdString(shown_->item().id) : QString();
}

QString VodBand::backdrop() const {
    return shown_ ? qt(shown_->backdrop()) : QString();
}

QString VodBand::plot() const {
    return shown_ ? qt(shown_->plot()) : QString();
}

QStringList VodBand::metaParts() const {
    QStringList parts;
    if (shown_)
        for (const std::string& part : shown_->metaParts())
            parts << QString::fromStdString(part);
    return parts;
}

void VodBand::follow() {
    if (!vm_) return;
    const std::shared_ptr<VodModel>& model = vm_->model();
    if (model->items().empty()) {
        shown_.reset();
        emit changed();
        return;
    }
    // A copy, as the list may change while the load runs.
    const CatalogItem first = model->items().front();
    // The same title stays first: its loaded details still serve.
    if (shown_ && shown_->item().id == first.id) return;
    auto detail = VodDetailModel::make(model, first);
    std::weak_ptr<VodModel> weakModel = model;
    // The callback holds the detail model so that it lives until the load ends, but refers to the
    // band and the grid's model weakly and checks both before use. Until then the previous title's
    // details stay shown.
    detail->load([self = QPointer<VodBand>(this), detail, weakModel, id = first.id] {
        const auto browse = weakModel.lock();
        if (!self || !browse || !self->vm_ || self->vm_->model() != browse) return;
        if (firstId(*browse) != id) return;
        self->shown_ = detail;
        emit self->changed();
    });
}

} // namespace ondrel
