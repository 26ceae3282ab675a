import QtQuick

// The two zap arrows, the previous channel at the leading and the next at the trailing edge,
// between the top bar and the band; empty without a neighbour pair.
Item {
    id: nav
    objectName: "zapNav"
    property var model
    property color nowCyan
    readonly property var pair: model.live && model.live.active ? model.live.zapNav : undefined

    ZapButton {
        objectName: "zapPrev"
        visible: nav.pair !== undefined
        anchors.left: parent.left
        anchors.leftMargin: 36
        y: overlayRules.zapInset(nav.height)
        model: nav.model
        neighbour: nav.pair !== undefined ? nav.pair.prev : undefined
        previous: true
        nowCyan: nav.nowCyan
    }
    ZapButton {
        objectName: "zapNext"
        visible: nav.pair !== undefined
        anchors.right: parent.right
        anchors.rightMargin: 36
        y: overlayRules.zapInset(nav.height)
        model: nav.model
        neighbour: nav.pair !== undefined ? nav.pair.next : undefined
        previous: false
        nowCyan: nav.nowCyan
    }
}
