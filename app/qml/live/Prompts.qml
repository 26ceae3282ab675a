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
            nameDialog.ask(() => {
                nameDialog.token = token
                nameDialog.title = title
                nameField.text = name
            })
        }
        function onPinWanted(token, message) {
            pinDialog.ask(() => {
                pinDialog.token = token
                pinDialog.title = message
                pinField.text = ""
            })
        }
        function onDeleteWanted(token, message, body) {
            deleteDialog.ask(() => {
                deleteDialog.token = token
                deleteDialog.title = message
                deleteBody.text = body
            })
        }
    }

    // A dialog that answers one request at a time: a request that comes while it is open waits
    // for the answer before it, so every caller hears back, in the order they asked.
    component Prompt: Dialog {
        id: prompt
        property int token: 0
        property var waiting: []
        property bool busy: false
        anchors.centerIn: parent
        modal: true
        function ask(fill) {
            if (busy) {
                waiting.push(fill)
                return
            }
            busy = true
            fill()
            open()
        }
        // Called once the dialog has given its answer.
        function next() {
            const fill = waiting.shift()
            if (fill === undefined) {
                busy = false
                return
            }
            fill()
            Qt.callLater(() => prompt.open())
        }
    }

    Prompt {
        id: nameDialog
        objectName: "namePrompt"
        property bool saved: false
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
        onClosed: {
            prompts.screen.answerName(token, saved ? nameField.text : null)
            next()
        }
    }

    Prompt {
        id: pinDialog
        objectName: "pinPrompt"
        property bool entered: false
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
        onClosed: {
            prompts.screen.answerPin(token, entered ? pinField.text : null)
            next()
        }
    }

    Prompt {
        id: deleteDialog
        objectName: "deletePrompt"
        property bool confirmed: false
        onAboutToShow: confirmed = false
        // A width of its own: a wrapped text that sized the dialog would be sized by it in a loop.
        contentItem: Item {
            implicitWidth: 320
            implicitHeight: deleteBody.implicitHeight
            Text {
                id: deleteBody
                width: parent.width
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: "white"
            }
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
        onClosed: {
            prompts.screen.answerDelete(token, confirmed)
            next()
        }
    }
}
