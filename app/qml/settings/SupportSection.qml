import QtQuick

// The support text and the mail to the maker's support.
Column {
    id: support
    property var sections
    width: parent ? parent.width : 0
    spacing: 8
    SectionText {
        text: support.sections.text("Ios.supportBody")
    }
    MailButton {
        sections: support.sections
        title: support.sections.text("Ios.supportBtn")
        subjectKey: "Ios.supportSubject"
    }
}
