import QtQuick
import Ondrel.Settings

// The speed test section: the status or the measured figures, and the start button. The test
// itself belongs to the process, so this page shows a running one when it is opened again.
Column {
    id: pane
    objectName: "speedPane"
    property var pal: theme
    // The process's run unless a test hands in its own.
    property var run: null
    readonly property alias model: speed
    spacing: 8

    SpeedPaneModel {
        id: speed
        Component.onCompleted: if (pane.run) run = pane.run
    }

    Text {
        textFormat: Text.PlainText
        objectName: "speedStatus"
        visible: speed.state !== "result"
        width: pane.width
        wrapMode: Text.Wrap
        text: speed.statusText
        font.pixelSize: 13
        color: Qt.rgba(1, 1, 1, 184 / 255)
    }

    Column {
        objectName: "speedResult"
        visible: speed.state === "result"
        width: pane.width
        spacing: 8

        Text {
            textFormat: Text.PlainText
            objectName: "speedRate"
            width: parent.width
            // Set, so that it mirrors: the figure alone would keep its own left-to-right side.
            horizontalAlignment: Text.AlignLeft
            text: speed.rateText
            font.pixelSize: 34
            font.weight: Font.DemiBold
            color: "white"
        }
        Item {
            width: parent.width
            height: verdict.height + 8
            Text {
                id: verdict
                textFormat: Text.PlainText
                objectName: "speedVerdict"
                width: parent.width
                wrapMode: Text.Wrap
                text: speed.verdictText
                font.pixelSize: 14
                font.weight: Font.Medium
                color: speed.verdictColor
            }
        }
        KeyValueRow {
            objectName: "speedPing"
            width: parent.width
            pal: pane.pal
            label: speed.text("I18n.lblPing")
            value: speed.pingText
        }
        KeyValueRow {
            objectName: "speedJitter"
            width: parent.width
            pal: pane.pal
            label: speed.text("I18n.lblJitter")
            value: speed.jitterText
        }
        Text {
            textFormat: Text.PlainText
            objectName: "speedJitterWarning"
            visible: speed.jitterWarning !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: speed.jitterWarning
            font.pixelSize: 13
            color: Qt.rgba(1, 1, 1, 184 / 255)
        }
    }

    PaneButton {
        objectName: "speedStart"
        width: pane.width
        pal: pane.pal
        label: speed.buttonLabel
        dimmed: speed.running
        onClicked: speed.start()
    }
}
