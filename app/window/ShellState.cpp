/*
 * Turns the model's state, the selected tab and the sizes it is given into what the main window
 * shows. Model signals run update(), which chooses the screen and the video layer and then calls
 * place(); tab, preview and size changes go to place() directly. The video's rectangle is computed
 * in place() alone, which signals only a real difference. Before a model is set, the getters that
 * read it give empty, null or false values, and retry() and openSettings() do nothing.
 */
#include "app/window/ShellState.h"

#include "app/engine/AutoEngine.h"
#include "app/model/AppModel.h"
#include "core/model/window/ShellTabs.h"
#include "core/program/L10n.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVariantMap>

namespace ondrel {
namespace {

QString qt(std::string_view text) {
    // The length goes along because a string_view need not end in a zero byte.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

ShellState::ShellState(QObject* parent)
    : QObject(parent)
    , rightToLeft_(rightToLeftLanguage(L10n::code())) {}

bool ShellState::rightToLeftLanguage(std::string_view code) {
    return code == "ar" || code == "fa";
}

QObject* ShellState::modelObject() const {
    return model_.data();
}

void ShellState::setModel(QObject* object) {
    auto* model = qobject_cast<AppModel*>(object);
    // The first model stays: a null, an object of another type or a second model is ignored.
    if (!model || model_) return;
    model_ = model;
    for (auto signal : {&AppModel::phaseChanged, &AppModel::gateChanged, &AppModel::fullscreenChanged,
                        &AppModel::playingChanged})
        connect(model, signal, this, &ShellState::update);
    // The callback can outlive this shell, so it holds a guarded pointer and does nothing once the
    // shell is gone.
    model->core().kanit().setTabSwitch([self = QPointer<ShellState>(this)](std::string_view raw) {
        if (self) self->setTab(qt(raw));
    });
    emit modelChanged();
    // The state may have moved on before the connections existed, so it is read once here.
    update();
}

QString ShellState::tab() const {
    return qt(Rail::rawValue(tab_));
}

QString ShellState::lastTab() const {
    return qt(Rail::rawValue(lastTab_));
}

void ShellState::setTab(const QString& raw) {
    const auto tab = Rail::tabFromRaw(raw.toStdString());
    if (!tab || *tab == tab_) return;
    // Stored before the signal, since a view may read the tab back while it is being emitted.
    tab_ = *tab;
    // The search screen takes its scope from the tab left once it has a model of its own.
    lastTab_ = *tab;
    emit tabChanged();
    // tab_ is already the new one here, so a model signal raised by leaving live places the video
    // for the new tab.
    if (ShellTabs::stopsLive(*tab) && model_) model_->core().leaveLive();
    place();
}

QString ShellState::tabTitleKey() const {
    switch (tab_) {
    case Rail::Tab::suchen:
        return QStringLiteral("I18n.searchPlaceholder");
    case Rail::Tab::live:
        return QStringLiteral("I18n.homeLive");
    case Rail::Tab::filme:
        return QStringLiteral("I18n.secFilme");
    case Rail::Tab::serien:
        return QStringLiteral("I18n.secSerien");
    case Rail::Tab::einstellungen:
        return QStringLiteral("Komfort.settings");
    }
    // Reached only by a value that no case names.
    return {};
}

QVariantList ShellState::railTabs() const {
    QVariantList tabs;
    for (const Rail::Tab tab : Rail::allTabs)
        tabs.push_back(QVariantMap{{"tab", qt(Rail::rawValue(tab))}, {"icon", qt(Rail::iconKey(tab))}});
    return tabs;
}

QString ShellState::screen() const {
    return qt(ShellScreen::name(screen_.kind));
}

QString ShellState::gateIcon() const {
    // The card is worked out anew from the present gate on each read; without a model the text is
    // empty.
    return model_ ? qt(GateCard::of(model_->state().gate).icon) : QString();
}

QString ShellState::gateTitleKey() const {
    return model_ ? qt(GateCard::of(model_->state().gate).titleKey) : QString();
}

QString ShellState::gateMessageKey() const {
    return model_ ? qt(GateCard::of(model_->state().gate).messageKey) : QString();
}

bool ShellState::settingsReachable() const {
    // After a failed start there is no gate to open and so no ready layout to show.
    return model_ && model_->state().gate == ListGate::open;
}

bool ShellState::videoLayer() const {
    return videoLayer_;
}

void ShellState::setPreviewRect(const QRectF& rect) {
    // A zero rectangle says the preview is gone (the guide replaced it or the tab was left):
    // the video view is parked until a preview reports its place again.
    if (rect == previewRect_) return;
    previewRect_ = rect;
    place();
}

void ShellState::setSize(const QSizeF& size) {
    if (size == size_) return;
    size_ = size;
    place();
}

QRectF ShellState::videoRect() const {
    return {video_.rect.x, video_.rect.y, video_.rect.width, video_.rect.height};
}

QString ShellState::videoOverlay() const {
    return qt(VideoLayer::name(video_.overlay));
}

QObject* ShellState::player() const {
    return model_ && model_->engine() ? model_->engine()->playerObject() : nullptr;
}

void ShellState::retry() {
    if (model_) model_->core().retry();
}

void ShellState::openSettings() {
    if (!model_) return;
    model_->core().showReady();
    setTab(qt(Rail::rawValue(Rail::Tab::einstellungen)));
}

void ShellState::copy(const QString& text) const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

void ShellState::update() {
    if (!model_) return;
    const ModelState& state = model_->state();
    const ShellScreen screen = ShellScreen::choose(state.gate, state.phase, state.fullscreen);
    const bool layer = ShellScreen::videoLayer(state.gate, state.phase);
    // The gate card's texts follow the gate, which can change without a change of screen.
    screen_ = screen;
    // Both values are stored before the one signal they share, so a view that reads either on it
    // gets a matching pair.
    videoLayer_ = layer;
    emit screenChanged();
    place();
}

void ShellState::place() {
    // Without a model, fullscreen and playing keep the defaults of the input.
    VideoLayer::Input in;
    if (model_) {
        in.fullscreen = model_->state().fullscreen;
        in.playing = model_->state().playing.has_value();
    }
    in.liveTab = tab_ == Rail::Tab::live;
    in.previewRect = {previewRect_.x(), previewRect_.y(), previewRect_.width(), previewRect_.height()};
    in.width = size_.width();
    in.height = size_.height();
    const VideoLayer video = VideoLayer::place(in);
    // Callers need not know whether their change matters: a new size that leaves the placement
    // equal, for example, ends here without a signal.
    if (video == video_) return;
    video_ = video;
    emit videoChanged();
}

} // namespace ondrel
