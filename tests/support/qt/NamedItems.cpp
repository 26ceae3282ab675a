/*
 * Finds Qt Quick items by object name, walking visual children depth first.
 */
#include "tests/support/qt/NamedItems.h"

namespace ondrel::test {
namespace {

void collect(QQuickItem* item, const QString& name, std::vector<QQuickItem*>& found) {
    // The parent is recorded before its children, so namedItem prefers an outer match to one
    // nested inside it.
    if (item->objectName() == name) found.push_back(item);
    for (QQuickItem* child : item->childItems())
        collect(child, name, found);
}

} // namespace

std::vector<QQuickItem*> namedItems(QQuickItem* root, const QString& name) {
    std::vector<QQuickItem*> found;
    // A null root gives an empty list, and so a null namedItem.
    if (root) collect(root, name, found);
    return found;
}

QQuickItem* namedItem(QQuickItem* root, const QString& name) {
    const std::vector<QQuickItem*> found = namedItems(root, name);
    return found.empty() ? nullptr : found.front();
}

QRectF sceneRect(const QQuickItem& item) {
    return item.mapRectToScene(QRectF(0, 0, item.width(), item.height()));
}

} // namespace ondrel::test
