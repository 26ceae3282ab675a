import QtQuick
import QtQuick.Controls

// The name, PIN and deletion prompts of the model as modal dialogs over the window: each
// answers its question later, and while one is open no key reaches the player.
Item {
    id: prompts
    property var screen
    anchors.fill: parent

    Connections {
        target: prompts.screen
        function onNameWanted(token, title, name) {
            nameDialog.token = token
            nameDialog.title = title
            nameField.text = name
            nameDialog.open()
        }
        function onPinWanted(token, message) {
            pinDialog.token = token
            pinDialog.title = message
            pinField.text = ""
            pinDialog.open()
        }
        function onDeleteWanted(token, message, body) {
            deleteDialog.token = token
            deleteDialog.title = message
            deleteBody.text = body
            deleteDialog.open()
        }
    }

    Dialog {
        id: nameDialog
        objectName: "namePrompt"
        property int token: 0
        property bool saved: false
        anchors.centerIn: parent
        modal: true
        onAboutToShow: saved = false
        contentItem: TextField {
            id: nameField
            objectName: "nameField"
            implicitWidth: 260
            placeholderText: appModel.text("I18n.favNameHint")
            focus: true
            onAccepted: nameDialog.save()
        }
        footer: DialogButtonBox {
            Button {
                objectName: "nameSave"
                text: appModel.text("I18n.favNameSave")
                onClicked: nameDialog.save()
            }
            Button {
                objectName: "nameCancel"
                text: appModel.text("I18n.favNameCancel")
                onClicked: nameDialog.close()
            }
        }
        function save() {
            saved = true
            close()
        }
        // The typed text exactly as typed; cancelling or closing answers none.
        onClosed: prompts.screen.answerName(token, saved ? nameField.text : null)
    }

    Dialog {
        id: pinDialog
        objectName: "pinPrompt"
        property int token: 0
        property bool entered: false
        anchors.centerIn: parent
        modal: true
        onAboutToShow: entered = false
        contentItem: TextField {
            id: pinField
            objectName: "pinField"
            implicitWidth: 220
            echoMode: TextInput.Password
            focus: true
            onAccepted: pinDialog.confirmPin()
        }
        footer: DialogButtonBox {
            Button {
                objectName: "pinOk"
                text: appModel.text("OldDevice.ok")
                onClicked: pinDialog.confirmPin()
            }
            Button {
                text: appModel.text("Komfort.cancel")
                onClicked: pinDialog.close()
            }
        }
        function confirmPin() {
            entered = true
            close()
        }
        onClosed: prompts.screen.answerPin(token, entered ? pinField.text : null)
    }

    Dialog {
        id: deleteDialog
        objectName: "deletePrompt"
        property int token: 0
        property bool confirmed: false
        anchors.centerIn: parent
        modal: true
        onAboutToShow: confirmed = false
        contentItem: Text {
            id: deleteBody
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: "white"
        }
        footer: DialogButtonBox {
            Button {
                objectName: "deleteConfirm"
                text: appModel.text("I18n.favListDelete")
                onClicked: {
                    deleteDialog.confirmed = true
                    deleteDialog.close()
                }
            }
            Button {
                text: appModel.text("Komfort.cancel")
                onClicked: deleteDialog.close()
            }
        }
        onClosed: prompts.screen.answerDelete(token, confirmed)
    }
}
