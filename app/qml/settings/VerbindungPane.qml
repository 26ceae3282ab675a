import QtQuick
import QtQuick.Controls
import Ondrel.Settings

// The connection section: the health switches in three sections and the clearing of the
// connection history after a confirmation.
Column {
    id: pane
    objectName: "verbindungPane"
    property var pal: theme
    readonly property alias model: connection
    readonly property alias confirmation: confirm
    spacing: 14

    VerbindungPaneModel {
        id: connection
    }

    Repeater {
        model: connection.sections
        Column {
            id: section
            required property var modelData
            required property int index
            width: pane.width
            spacing: 14

            Text {
                textFormat: Text.PlainText
                objectName: "sectionTitle"
                width: parent.width
                topPadding: section.index === 0 ? 0 : 6
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                text: section.modelData.title
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: pane.pal.textSecondary
            }

            Repeater {
                model: section.modelData.rows
                Loader {
                    id: row
                    required property var modelData
                    width: section.width
                    sourceComponent: modelData.action ? actionRow : switchRow
                }
            }
        }
    }

    Component {
        id: switchRow
        CheckBox {
            id: toggle
            objectName: "switch_" + parent.modelData.id
            readonly property var row: parent.modelData
            // Also places the box at the leading edge rather than in the middle.
            text: row.title
            checked: row.on
            onToggled: connection.toggle(row.id)
            // The label keeps clear of the box at the leading edge itself, as the control's own does.
            contentItem: Column {
                id: label
                readonly property real box: toggle.indicator ? toggle.indicator.width + toggle.spacing : 0
                leftPadding: toggle.mirrored ? 0 : box
                rightPadding: toggle.mirrored ? box : 0
                spacing: 3
                Text {
                    textFormat: Text.PlainText
                    objectName: "rowTitle"
                    width: label.width - label.box
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    text: toggle.row.title
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: "white"
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "rowSummary"
                    width: label.width - label.box
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    text: toggle.row.text
                    font.pixelSize: 12
                    color: pane.pal.textSecondary
                }
            }
        }
    }

    Component {
        id: actionRow
        Column {
            objectName: "action_" + parent.modelData.id
            readonly property var row: parent.modelData
            spacing: 3
            Button {
                objectName: "clearHistory"
                // At the leading edge: the column places only from the left.
                x: LayoutMirroring.enabled ? parent.width - width : 0
                text: parent.row.title
                onClicked: confirm.open()
            }
            Text {
                textFormat: Text.PlainText
                objectName: "actionText"
                width: parent.parent.width
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                text: parent.row.text
                font.pixelSize: 12
                color: pane.pal.textSecondary
            }
        }
    }

    // Answered later: the page goes on while it is open.
    Dialog {
        id: confirm
        objectName: "confirmClear"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(520, parent ? parent.width - 80 : 520)
        modal: true
        padding: 24
        closePolicy: Popup.CloseOnEscape

        background: Rectangle {
            radius: 16
            color: pane.pal.panel
            border.width: 1
            border.color: pane.pal.header
        }
        contentItem: Column {
            spacing: 12
            LayoutMirroring.enabled: pane.LayoutMirroring.enabled
            LayoutMirroring.childrenInherit: true
            Text {
                textFormat: Text.PlainText
                objectName: "confirmTitle"
                width: confirm.availableWidth
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                text: connection.confirmTitle
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: "white"
            }
            Text {
                textFormat: Text.PlainText
                objectName: "confirmText"
                width: confirm.availableWidth
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                text: connection.confirmText
                font.pixelSize: 13
                color: pane.pal.textSecondary
            }
            Row {
                spacing: 12
                Button {
                    objectName: "confirmDelete"
                    text: connection.text("I18n.btnDelete")
                    // The destructive choice.
                    palette.buttonText: "#FF6B6B"
                    onClicked: {
                        confirm.close()
                        connection.clearConfirmed()
                    }
                }
                Button {
                    objectName: "confirmCancel"
                    text: connection.text("I18n.favNameCancel")
                    onClicked: confirm.close()
                }
            }
        }
    }
}
