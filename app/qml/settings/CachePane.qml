import QtQuick
import Ondrel.Settings

// The cache section: how much the cache folders hold, and the button that empties them.
Column {
    id: pane
    objectName: "cachePane"
    property var pal: theme
    // The folders to measure and empty; empty: the program's own.
    property var folders: []
    readonly property alias model: cache
    spacing: 8

    CachePaneModel {
        id: cache
        folders: pane.folders
    }
    Component.onCompleted: cache.measure()

    Row {
        width: pane.width
        spacing: 8
        Text {
            textFormat: Text.PlainText
            objectName: "cacheLabel"
            width: 170
            text: cache.text("I18n.cacheBelegt")
            font.pixelSize: 14
            color: Qt.rgba(1, 1, 1, 184 / 255)
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            textFormat: Text.PlainText
            objectName: "cacheSize"
            text: cache.sizeText
            font.pixelSize: 14
            color: Qt.rgba(1, 1, 1, 242 / 255)
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    PaneButton {
        objectName: "cacheClear"
        width: pane.width
        pal: pane.pal
        label: cache.text("I18n.cacheClearBtn")
        onClicked: cache.clear()
    }

    Text {
        textFormat: Text.PlainText
        objectName: "cacheFreed"
        visible: cache.freedText !== ""
        width: pane.width
        wrapMode: Text.Wrap
        text: cache.textWith("I18n.cacheFreed", cache.freedText)
        font.pixelSize: 13
        color: Qt.rgba(1, 1, 1, 184 / 255)
    }
}
