import QtQuick

// The request to delete the device's data by mail, the privacy page's deletion section and the
// erasing of all local data.
Column {
    id: deletion
    property var sections
    width: parent ? parent.width : 0
    spacing: 8
    SectionText {
        text: deletion.sections.text("Ios.deleteBody")
    }
    MailButton {
        sections: deletion.sections
        title: deletion.sections.text("Ios.deleteBtn")
        subjectKey: "Ios.deleteSubject"
        introKey: "Ios.deleteMailBody"
    }
    LinkButton {
        sections: deletion.sections
        title: deletion.sections.text("Ios.deletePrivacy")
        address: deletion.sections.address("deletion")
    }
    EraseSection {
        sections: deletion.sections
        action: "deletion"
        hintKey: ""
        buttonKey: "Ios.deleteLocal"
    }
}
