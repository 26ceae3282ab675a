import QtQuick

// Adult content: the mode while the lock is open, else the explanation and the unlock button.
Column {
    id: adult
    property var sections
    property var host
    width: parent ? parent.width : 0
    spacing: 8
    Choice {
        visible: adult.sections.adultUnlocked
        sections: adult.sections
        section: adult.sections.adultUnlocked ? "adult" : ""
        onChosen: adult.host.tick++
    }
    SectionText {
        visible: !adult.sections.adultUnlocked
        text: adult.sections.text("I18n.erwLockHero")
    }
    SectionButton {
        objectName: "adultUnlock"
        visible: !adult.sections.adultUnlocked
        label: adult.sections.text("I18n.erwPinEnterBtn")
        onClicked: adult.sections.locked("unlock")
    }
}
