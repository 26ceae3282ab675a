/*
 * Presents a shared core browse model to QML, with its rows, category entries and titles as list
 * models and its other state as properties. The core reports each change through one observer,
 * which first rebuilds the lists concerned and then emits the common change signal, so bindings
 * that react to it find the lists up to date. Calls from QML go the other way: texts are
 * converted, row ids are looked up in the core's current rows, and the core does the work.
 */
#include "app/vod/VodModelObject.h"

#include "core/prefs/Preferences.h"

namespace ondrel {
namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

const char* kindName(VodRow::Kind kind) {
    switch (kind) {
    case VodRow::Kind::group:
        return "group";
    case VodRow::Kind::fav:
        return "fav";
    case VodRow::Kind::recent:
        return "recent";
    case VodRow::Kind::alle:
        return "alle";
    case VodRow::Kind::adultRow:
        return "adult";
    }
    return "";
}

QVariantMap rowMap(const VodRow& row) {
    return {{"rowId", q(row.id())},
            {"kind", QString::fromLatin1(kindName(row.kind))},
            {"label", q(row.label)},
            {"count", static_cast<qlonglong>(row.count)},
            {"name", q(row.name)}};
}

// Only entries of type row carry the row's keys. For a toggle or a country head, roles such as
// "rowId" and "label" find no key and read as undefined.
QVariantMap entryMap(const VodCatItem& entry) {
    QVariantMap map = entry.type == VodCatItem::Type::row ? rowMap(entry.row) : QVariantMap();
    map.insert("entryId", q(entry.id()));
    map.insert("type", QString::fromLatin1(entry.type == VodCatItem::Type::toggle        ? "toggle"
                                           : entry.type == VodCatItem::Type::countryHead ? "countryHead"
                                                                                         : "row"));
    map.insert("on", entry.on);
    map.insert("code", q(entry.code));
    map.insert("plain", entry.plain ? QVariant(q(*entry.plain)) : QVariant());
    return map;
}

QList<QByteArray> rowRoles() {
    return {"rowId", "kind", "label", "count", "name"};
}

// The keys of rowMap followed by those entryMap adds. A key added there must be listed here too,
// or delegates cannot read it as a role.
QList<QByteArray> entryRoles() {
    return {"rowId", "kind", "label", "count", "name", "entryId", "type", "on", "code", "plain"};
}

} // namespace

VodModelObject::VodModelObject(std::shared_ptr<VodModel> model, QObject* parent)
    : QObject(parent)
    , model_(std::move(model))
    , rows_(rowRoles())
    , catEntries_(entryRoles()) {
    VodModel* core = model_.get();
    // The raw pointer stays valid for the grid's lifetime: model_ is declared before items_, so it
    // is destroyed after it.
    items_.setSource([core] { return &core->items(); });
    model_->setObserver([this](VodModel::Field field) { observe(field); });
    // The core may already hold rows when this object is made, so the lists are filled once
    // without waiting for a change.
    refreshRows();
}

VodModelObject::~VodModelObject() {
    // The core is shared and can outlive this object, while the observer captures this. Clearing
    // it keeps later changes from calling into a destroyed object.
    model_->setObserver({});
}

void VodModelObject::observe(VodModel::Field field) {
    using F = VodModel::Field;
    switch (field) {
    case F::rows:
        refreshRows();
        break;
    case F::items:
        items_.reset();
        emit itemsChanged();
        break;
    // These fields rebuild the category column and leave rows_ as it is.
    case F::movingId:
    case F::country:
    case F::adultUnlocked:
        refreshEntries();
        break;
    default:
        break;
    }
    // Sent for every field, also those without a list, and last, after the lists were rebuilt.
    emit changed();
}

void VodModelObject::refreshRows() {
    std::vector<QVariantMap> rows;
    for (const VodRow& row : model_->rows())
        rows.push_back(rowMap(row));
    rows_.set(std::move(rows));
    // Entries contain copies of row data such as label and count, so new rows always bring new
    // entries.
    refreshEntries();
}

void VodModelObject::refreshEntries() {
    std::vector<QVariantMap> entries;
    for (const VodCatItem& entry : model_->catItems())
        entries.push_back(entryMap(entry));
    catEntries_.set(std::move(entries));
}

// Returns a copy, so the row a caller passes on stays intact even if the core replaces its rows
// during that call. An unknown id gives nullopt, and select, startMove and hide then do nothing.
std::optional<VodRow> VodModelObject::row(const QString& rowId) const {
    const std::string id = rowId.toStdString();
    for (const VodRow& row : model_->rows())
        if (row.id() == id) return row;
    return std::nullopt;
}

QString VodModelObject::kind() const {
    return QString::fromLatin1(rawValue(model_->kind()));
}

// No selection and an empty id look the same to QML: both are an empty string.
QString VodModelObject::selected() const {
    return model_->selected() ? q(*model_->selected()) : QString();
}

QVariantMap VodModelObject::selectedRow() const {
    const auto row = model_->selectedRow();
    return row ? rowMap(*row) : QVariantMap();
}

QString VodModelObject::toast() const {
    return model_->toast() ? q(*model_->toast()) : QString();
}

QString VodModelObject::movingId() const {
    return model_->movingId() ? q(*model_->movingId()) : QString();
}

void VodModelObject::setMovingId(const QString& id) {
    model_->setMovingId(id.isEmpty() ? std::nullopt : std::optional<std::string>(id.toStdString()));
}

void VodModelObject::setCountryOn(bool on) {
    // The preference is stored before the model is switched, so a read of it during the switch
    // already gets the new value.
    GroupCountry::Prefs::setEnabled(model_->playlistId(), on, model_->prefs());
    model_->setCountryOn(on);
}

QString VodModelObject::countrySel() const {
    return q(model_->countrySel());
}

QStringList VodModelObject::countryKeys() const {
    QStringList keys;
    for (const std::string& key : model_->countryKeys())
        keys << q(key);
    return keys;
}

QString VodModelObject::sort() const {
    return QString::fromLatin1(raw(model_->sort()));
}

void VodModelObject::setSort(const QString& rawText) {
    // A text that names no sort mode is ignored and the current mode stays.
    if (const auto mode = vodSortFromRaw(rawText.toStdString())) model_->setSort(*mode);
}

QStringList VodModelObject::sortModes() const {
    QStringList modes;
    for (const VodSort mode : model_->sortModes())
        modes << QString::fromLatin1(raw(mode));
    return modes;
}

QString VodModelObject::query() const {
    return q(model_->query());
}

void VodModelObject::setQuery(const QString& query) {
    model_->setQuery(query.toStdString());
}

void VodModelObject::select(const QString& rowId) {
    if (const auto found = row(rowId)) model_->select(*found);
}

void VodModelObject::submitPIN(const QString& pin) {
    model_->submitPIN(pin.toStdString());
}

void VodModelObject::say(const QString& text, int ms) {
    model_->say(text.toStdString(), ms);
}

QVariantMap VodModelObject::neighbor(const QString& itemId, int offset) const {
    const auto item = model_->neighbor(itemId.toStdString(), offset);
    // Uses the same map as the grid's get, so both give QML the same keys, "plot" included.
    return item ? VodItemRows::map(*item) : QVariantMap();
}

void VodModelObject::startMove(const QString& rowId) {
    if (const auto found = row(rowId)) model_->startMove(*found);
}

void VodModelObject::hide(const QString& rowId) {
    if (const auto found = row(rowId)) model_->hide(*found);
}

void VodModelObject::pickCountry(const QString& key) {
    model_->pickCountry(key.toStdString());
}

} // namespace ondrel
