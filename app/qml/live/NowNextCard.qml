import QtQuick
import QtQuick.Controls
import "../common"

// Under the preview: what the playing channel shows now and next, with the guide button; the
// channel's number and name when no programme is known; the no-information text when nothing
// plays.
Rectangle {
    id: card
    property var screen
    property var pal
    readonly property var values: screen.card
    radius: 14
    color: pal.panel
    clip: true

    Text {
        objectName: "cardNoInformation"
        visible: card.values.form === "none"
        anchors.left: parent.left
        anchors.leftMargin: 24
        y: 10
        text: card.values.text || ""
        textFormat: Text.PlainText
        font.pixelSize: 28
        color: card.pal.textSecondary
    }

    Item {
        visible: card.values.form !== "none"
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.topMargin: 10
        anchors.bottomMargin: 10

        Text {
            id: title
            objectName: "cardTitle"
            // The leading edge, so that right to left the title stays clear of the guide button.
            anchors.left: parent.left
            width: parent.width - (guideButton.visible ? guideButton.width + 12 : 0)
            text: card.values.title || ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 32
            font.weight: Font.Medium
            color: "white"
        }
        Rectangle {
            id: guideButton
            objectName: "guideButton"
            visible: card.values.guide === true
            anchors.right: parent.right
            width: 56
            height: 48
            radius: 12
            color: Qt.rgba(1, 1, 1, 0.1)
            AppIcon {
                anchors.centerIn: parent
                key: "sy_yayin_akisi"
                size: 30
                color: "white"
            }
            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                onClicked: appModel.guideOpen = true
                ToolTip.visible: containsMouse
                ToolTip.text: appModel.text("PhoneList.program")
            }
        }
        Column {
            anchors.top: title.bottom
            anchors.topMargin: 4
            width: parent.width
            height: parent.height - title.height - 4
            spacing: 0

            Text {
                visible: card.values.form === "channel"
                width: parent.width
                text: card.values.title || ""
                textFormat: Text.PlainText
                font.pixelSize: 24
                color: card.pal.textSecondary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Row {
                objectName: "cardTimes"
                anchors.left: parent.left
                visible: card.values.form === "programme"
                spacing: 22
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.values.times || ""
                    font.pixelSize: 24
                    color: card.pal.textSecondary
                }
                EpgProgress {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 130
                    height: 6
                    event: card.values.event
                    soft: card.pal.accentSoft
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "cardMinutes"
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.values.minutes || ""
                    font.pixelSize: 24
                    color: card.pal.textSecondary
                }
            }
            Item {
                width: 1
                height: 8
                visible: description.visible
            }
            Text {
                id: description
                objectName: "cardDescription"
                visible: card.values.form === "programme" && (card.values.desc || "").length > 0
                width: parent.width
                height: Math.max(0, parent.height - 8 - 34 - (next.visible ? next.height + 2 : 0) - 2)
                text: card.values.desc || ""
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                elide: Text.ElideRight
                font.pixelSize: 28
                color: card.pal.textSecondary
            }
        }
        Text {
            id: next
            objectName: "cardNext"
            visible: card.values.form === "programme" && card.values.next !== undefined
            anchors.bottom: parent.bottom
            width: parent.width
            text: card.values.next || ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 28
            color: card.pal.textSecondary
        }
    }
}
