import QtQuick

// The strip along the bottom of the full-window player, 272 high: the catch-up band while a
// past programme plays, else the film band while a film session exists, else the live band.
// A click that no button takes keeps the controls up.
Item {
    id: strip
    objectName: "band"
    property var model
    property var arch
    property color accent
    readonly property bool film: model.vod !== null && model.vod !== undefined
    height: 272

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.8)
    }
    MouseArea {
        anchors.fill: parent
        onClicked: osd.poke()
    }
    Loader {
        anchors.fill: parent
        active: strip.arch !== null
        sourceComponent: ArchiveBand {
            s: strip.arch
            accent: strip.accent
        }
    }
    // The film band is its own view; it loads only where it exists.
    Loader {
        objectName: "vodBandSlot"
        x: 36
        y: 20
        width: parent.width - 72
        height: parent.height - 40
        active: strip.arch === null && strip.film
        source: active ? Qt.resolvedUrl("VodBand.qml") : ""
        property var session: strip.model.vod
    }
    Loader {
        anchors.fill: parent
        active: strip.arch === null && !strip.film
        sourceComponent: LiveBand {
            model: strip.model
        }
    }
}
