/*
 * Works out the catalog page's texts and choices from a ContentSource on each read; catalogChanged
 * makes the page read them again. choose() writes the preference and refresh() hands the source's
 * steps to ContentPages. Without a source, or once it is gone, the getters fall back to defaults
 * and both commands do nothing.
 */
#include "app/settings/CatalogPaneModel.h"

#include "app/settings/ContentSource.h"
#include "app/settings/SettingsEnv.h"
#include "core/prefs/Preferences.h"
#include "core/settings/ContentPages.h"
#include "core/settings/UpdateStrategy.h"

#include <QVariantMap>
#include <array>

namespace ondrel {
namespace {

using Mode = UpdateStrategy::Mode;

// Holds the key of the label and not its text, so the label is looked up in the language current
// at each read.
struct Choice {
    Mode mode;
    const char* key;
};

// The order here is the order on the page. A mode missing from the table could still be the stored
// one, and then no row would be selected.
constexpr std::array<Choice, 6> kChoices{{
    {Mode::hours3, "I18n.us3h"},
    {Mode::hours6, "I18n.us6h"},
    {Mode::hours12, "I18n.us12h"},
    {Mode::hours24, "I18n.us24h"},
    {Mode::start, "I18n.usStart"},
    {Mode::manual, "I18n.usManual"},
}};

} // namespace

CatalogPaneModel::CatalogPaneModel(QObject* parent)
    : CatalogPaneModel(SettingsEnv::process().content, parent) {}

CatalogPaneModel::CatalogPaneModel(ContentSource* source, QObject* parent)
    : SettingsPage(parent)
    , source_(source) {
    // The inherited changed signal also fires on a language change, so one signal covers both
    // reasons to redraw.
    if (source_) connect(source_, &ContentSource::catalogChanged, this, &CatalogPaneModel::changed);
}

QString CatalogPaneModel::stampText() const {
    const std::optional<int64_t> active = source_ ? source_->activeId() : std::nullopt;
    // Here 0 covers several cases: no source, no active playlist, or no load recorded for it. All
    // of them lead to the "never" text below.
    const int64_t last = active ? UpdateStrategy::lastUpdateMs(*active, source_->prefs()) : 0;
    return last != 0 ? QString::fromStdString(ContentPages::stamp(last))
                     : text(QStringLiteral("I18n.nochNie"));
}

bool CatalogPaneModel::busy() const {
    return source_ && source_->busy().has_value();
}

QString CatalogPaneModel::busyText() const {
    // busy() has tested both the source and its text, so the two dereferences hold.
    return busy() ? QString::fromStdString(*source_->busy()) : QString();
}

QString CatalogPaneModel::buttonLabel() const {
    return text(busy() ? QStringLiteral("I18n.neuWird") : QStringLiteral("I18n.neuJetzt"));
}

QVariantList CatalogPaneModel::strategies() const {
    const Mode current = source_ ? UpdateStrategy::current(source_->prefs()) : UpdateStrategy::kDefault;
    QVariantList out;
    for (const Choice& choice : kChoices) {
        out.push_back(QVariantMap{{"raw", QString::fromUtf8(UpdateStrategy::raw(choice.mode))},
                                  {"label", text(QString::fromUtf8(choice.key))},
                                  {"selected", choice.mode == current}});
    }
    return out;
}

void CatalogPaneModel::choose(const QString& raw) {
    // A raw text that fromRaw() does not know is dropped here, before it can reach the
    // preferences.
    if (!source_ || !UpdateStrategy::fromRaw(raw.toStdString())) return;
    source_->prefs().set(UpdateStrategy::kKey, raw.toStdString());
    emit changed();
}

void CatalogPaneModel::refresh() {
    if (!source_) return;
    ContentSource& source = *source_;
    // Only the fact that a playlist is active is passed along; which of the three steps run, and
    // in what order, is up to ContentPages.
    ContentPages::refresh(source.activeId().has_value(), {.activateForced = [&] { source.activateForced(); },
                                                          .checkPanel = [&] { source.checkPanel(); },
                                                          .syncEpgForced = [&] { source.syncEpgForced(); }});
}

} // namespace ondrel
