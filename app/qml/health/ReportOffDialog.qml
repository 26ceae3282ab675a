import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The question before report boxes are turned off: No keeps them, Yes (the default) turns
// them off. It opens and closes with the sheet's `askOff`.
Dialog {
    id: dialog
    objectName: "reportOffDialog"
    property var box
    property var pal
    // The popup lives on the window's overlay, outside the sheet's layout direction.
    property bool rightToLeft: false

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(640, parent ? parent.width - 80 : 640)
    modal: true
    padding: 32
    topPadding: 28
    closePolicy: Popup.CloseOnEscape
    onRejected: box.cancelOff()
    onAccepted: box.confirmOff()

    // Opened and closed from the sheet's state, not bound: a popup that closes itself would
    // drop a binding on its visibility.
    Connections {
        target: dialog.box
        function onStateChanged() {
            if (dialog.box.askOff && !dialog.visible)
                dialog.open()
            else if (!dialog.box.askOff && dialog.visible)
                dialog.close()
        }
    }

    background: Rectangle {
        radius: 20
        color: dialog.pal.panel
        border.width: 2
        border.color: dialog.pal.header
    }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: dialog.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 14
        Text {
            textFormat: Text.PlainText
            objectName: "offTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: dialog.box.offTitle
            color: Qt.rgba(1, 1, 1, 242 / 255)
            font.pixelSize: 26
            font.weight: Font.Medium
            wrapMode: Text.Wrap
        }
        Text {
            textFormat: Text.PlainText
            objectName: "offBody"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: dialog.box.offBody
            color: Qt.rgba(1, 1, 1, 184 / 255)
            font.pixelSize: 20
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 14
            spacing: 16
            Item { Layout.fillWidth: true }
            SheetButton {
                objectName: "offNo"
                pal: dialog.pal
                text: dialog.box.noText
                onClicked: dialog.reject()
            }
            SheetButton {
                objectName: "offYes"
                primary: true
                pal: dialog.pal
                text: dialog.box.yesText
                focus: true
                onClicked: dialog.accept()
            }
        }
    }
}
