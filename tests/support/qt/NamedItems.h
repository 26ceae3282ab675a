#pragma once

#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <vector>

namespace ondrel::test {

// Items below root (root included) with an object name, in tree order.
std::vector<QQuickItem*> namedItems(QQuickItem* root, const QString& name);
// The first of them; none when there is none.
QQuickItem* namedItem(QQuickItem* root, const QString& name);
// The item's rectangle in window coordinates.
QRectF sceneRect(const QQuickItem& item);

} // namespace ondrel::test
