import QtQuick

// Erasing every playlist, setting and cache: behind the PIN while the lock is closed, and
// only after the destructive question was confirmed.
Column {
    id: erase
    property var sections
    property string action: "reset"
    property string hintKey: "I18n.wipeHint"
    property string buttonKey: "I18n.wipeBtn"
    width: parent ? parent.width : 0
    spacing: 8
    SectionText {
        visible: erase.hintKey !== ""
        text: erase.sections.text(erase.hintKey)
    }
    SectionButton {
        objectName: "erase_" + erase.action
        label: erase.sections.text(erase.buttonKey)
        onClicked: erase.sections.locked(erase.action)
    }
}
