import QtQuick

// A button that starts a new message to the support address in the user's mail program, with
// the caption under it. Without a support address the build sets, the button is left out.
Column {
    id: mail
    property var sections
    property string title
    property string subjectKey
    property string introKey: ""
    // Composed when the section is built, with the values of that moment.
    readonly property string address: sections.mailAddress(subjectKey, introKey)
    visible: address !== ""
    width: parent ? parent.width : implicitWidth
    spacing: 4

    SectionButton {
        objectName: "mailButton"
        label: mail.title
        onClicked: mail.sections.open(mail.address)
    }
    SectionText {
        caption: true
        text: mail.sections.text("Ios.supportNoMail")
    }
}
