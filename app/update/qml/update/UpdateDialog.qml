import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// One of the updater's questions over the program's window: the message, the informative text
// below it, and one or two buttons. The first button, the default, answers true; the second
// and Escape answer false. `answered` comes once, when the dialog closes.
Dialog {
    id: dialog
    objectName: "updateDialog"

    property string message
    property string informative
    property string acceptText
    // Empty: the first button only.
    property string declineText
    property bool warning: false

    signal answered(bool accepted)

    anchors.centerIn: parent
    width: Math.min(460, parent ? parent.width - 48 : 460)
    modal: true
    focus: true
    padding: 20
    closePolicy: Popup.CloseOnEscape
    onAccepted: answered(true)
    onRejected: answered(false)

    contentItem: ColumnLayout {
        spacing: 18
        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            // The warning sign, where a message box shows its warning icon.
            Rectangle {
                objectName: "updateDialogWarningSign"
                visible: dialog.warning
                Layout.alignment: Qt.AlignTop
                implicitWidth: 36
                implicitHeight: 36
                radius: 18
                color: "#d9a400"
                Label {
                    anchors.centerIn: parent
                    text: "!"
                    color: "white"
                    font.pixelSize: 22
                    font.bold: true
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 10
                Label {
                    objectName: "updateDialogMessage"
                    Layout.fillWidth: true
                    text: dialog.message
                    font.bold: true
                    font.pixelSize: 16
                    wrapMode: Text.Wrap
                }
                Label {
                    objectName: "updateDialogInformative"
                    visible: text !== ""
                    Layout.fillWidth: true
                    text: dialog.informative
                    wrapMode: Text.Wrap
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Item {
                Layout.fillWidth: true
            }
            Button {
                objectName: "updateDialogDecline"
                visible: dialog.declineText !== ""
                text: dialog.declineText
                onClicked: dialog.reject()
                Keys.onReturnPressed: dialog.reject()
                Keys.onEnterPressed: dialog.reject()
            }
            Button {
                objectName: "updateDialogAccept"
                text: dialog.acceptText
                highlighted: true
                focus: true
                onClicked: dialog.accept()
                Keys.onReturnPressed: dialog.accept()
                Keys.onEnterPressed: dialog.accept()
            }
        }
    }
}
