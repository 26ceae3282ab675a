import QtQuick
import QtQuick.Controls
import "../common"

// The button group of the detail page: play or continue, from the start, the favourite mark
// and the removal from the recently watched list.
Row {
    id: buttons
    objectName: "detailButtons"
    property var d
    property var pal
    property var look
    readonly property color gold: Qt.rgba(1, 0.8, 0.2, 1)
    // The width the row leaves the group; the play label gives way first, as it is the longest.
    property real maxWidth: Infinity
    readonly property real othersWidth: (fromStart.visible ? fromStart.width + spacing : 0) + favourite.width
                                        + spacing + (removeRecent.visible ? removeRecent.width + spacing : 0)
    spacing: 10

    AbstractButton {
        id: play
        objectName: "detailPlay"
        readonly property real naturalWidth: 18 + playFace.spacing + playLabel.implicitWidth + 36
        height: 46
        width: Math.max(height, Math.min(naturalWidth, buttons.maxWidth - buttons.othersWidth))
        enabled: (buttons.d?.canPlay ?? false)
        opacity: enabled ? 1 : 0.4
        background: Rectangle {
            radius: 10
            color: Qt.rgba(1, 1, 1, 0.15)
        }
        contentItem: Item {
            Row {
                id: playFace
                anchors.centerIn: parent
                spacing: 8
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    key: "play.fill"
                    size: 18
                    color: "white"
                }
                Text {
                    id: playLabel
                    objectName: "detailPlayLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.max(0, Math.min(implicitWidth, play.width - 36 - 18 - playFace.spacing))
                    elide: Text.ElideRight
                    text: (buttons.d?.primaryLabel ?? "")
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                }
            }
        }
        onClicked: buttons.d.play()
    }
    AbstractButton {
        id: fromStart
        objectName: "detailFromStart"
        visible: (buttons.d?.resumeSec ?? 0) > 0
        height: 46
        width: startFace.implicitWidth + 32
        background: Rectangle {
            radius: 10
            color: Qt.rgba(1, 1, 1, 0.15)
        }
        contentItem: Item {
            Row {
                id: startFace
                anchors.centerIn: parent
                spacing: 8
                AppIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    key: "arrow.counterclockwise"
                    size: 16
                    color: "white"
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: buttons.look.text("I18n.btnFromStart")
                    color: "white"
                    font.pixelSize: 15
                }
            }
        }
        onClicked: buttons.d.playFrom(0)
    }
    IconButton {
        id: favourite
        objectName: "detailFavourite"
        key: (buttons.d?.isFav ?? false) ? "star.fill" : "star"
        tip: buttons.look.text((buttons.d?.isFav ?? false) ? "I18n.btnMarked" : "I18n.btnMark")
        tint: (buttons.d?.isFav ?? false) ? buttons.gold : "white"
        onClicked: buttons.d.toggleFav()
    }
    IconButton {
        id: removeRecent
        objectName: "detailRemoveRecent"
        visible: (buttons.d?.inRecent ?? false)
        key: "clock.arrow.circlepath"
        tip: buttons.look.text("I18n.btnRemoveRecent")
        tint: buttons.gold
        onClicked: buttons.d.removeRecent()
    }

    component IconButton: AbstractButton {
        id: iconButton
        property string key
        property string tip
        property color tint: "white"
        width: 50
        height: 46
        hoverEnabled: true
        ToolTip.visible: hovered
        ToolTip.text: tip
        background: Rectangle {
            radius: 10
            color: Qt.rgba(1, 1, 1, 0.15)
        }
        contentItem: Item {
            AppIcon {
                anchors.centerIn: parent
                key: iconButton.key
                size: 22
                color: iconButton.tint
            }
        }
    }
}
