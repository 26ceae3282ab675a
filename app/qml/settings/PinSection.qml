import QtQuick

// Changing the adult PIN: the old PIN, then the new one twice; the lock keeps only its hash.
Column {
    id: pin
    property var sections
    width: parent ? parent.width : 0
    spacing: 8
    SectionText {
        text: pin.sections.text("I18n.pinLockHero") + " " + pin.sections.text("I18n.pinChangeDesc")
    }
    SectionButton {
        objectName: "pinChange"
        label: pin.sections.text("I18n.pinChangeBtn")
        onClicked: pin.sections.changePin()
    }
}
