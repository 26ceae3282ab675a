import QtQuick
import QtQuick.Controls
import Ondrel.Settings

// The catalog page: when the active playlist was last loaded, the refresh button and the
// refresh strategy.
Column {
    id: pane
    objectName: "catalogPane"
    property var pal: theme
    readonly property alias model: catalog
    spacing: 8

    CatalogPaneModel {
        id: catalog
    }

    Row {
        width: pane.width
        spacing: 8
        Text {
            textFormat: Text.PlainText
            objectName: "catalogLabel"
            width: 170
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            text: catalog.text("I18n.neuZuletzt")
            font.pixelSize: 13
            color: pane.pal.textSecondary
        }
        Text {
            textFormat: Text.PlainText
            objectName: "catalogStamp"
            anchors.verticalCenter: parent.verticalCenter
            text: catalog.stampText
            font.pixelSize: 13
            color: "white"
        }
    }

    Row {
        width: pane.width
        spacing: 8
        Button {
            id: refreshButton
            objectName: "catalogRefresh"
            text: catalog.buttonLabel
            enabled: !catalog.busy
            onClicked: catalog.refresh()
        }
        Text {
            textFormat: Text.PlainText
            objectName: "catalogBusy"
            visible: catalog.busy
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, pane.width - refreshButton.width - parent.spacing)
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            text: catalog.busyText
            font.pixelSize: 11
            color: pane.pal.textSecondary
        }
    }

    Text {
        textFormat: Text.PlainText
        objectName: "strategyHeading"
        width: pane.width
        topPadding: 4
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.Wrap
        text: catalog.text("I18n.secStrategie")
        font.pixelSize: 12
        color: pane.pal.textSecondary
    }

    Column {
        objectName: "strategies"
        width: pane.width
        Repeater {
            model: catalog.strategies
            RadioButton {
                id: choice
                required property var modelData
                objectName: "strategy_" + modelData.raw
                width: pane.width
                text: modelData.label
                checked: modelData.selected
                onClicked: catalog.choose(modelData.raw)
                contentItem: ControlLabel {
                    control: choice
                }
            }
        }
    }
}
