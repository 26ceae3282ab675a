import QtQuick

// The status cards in the small preview: laid out at a width of 960 and scaled down to the
// preview, without the report box.
Item {
    id: preview
    property var session
    signal openList()
    readonly property real k: width / 960

    LiveCards {
        width: 960
        height: Math.round(preview.height / Math.max(preview.k, 0.01))
        transformOrigin: Item.TopLeft
        scale: preview.k
        session: preview.session
        osdVisible: false
        compact: true
        onOpenList: preview.openList()
    }
}
