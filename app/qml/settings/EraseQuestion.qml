import QtQuick
import QtQuick.Controls

// The question before all local data is erased: the destructive button and cancel. Answered
// later by its token; closing it any other way answers no.
Dialog {
    id: question
    objectName: "eraseQuestion"
    property var sections
    property var pal: theme
    property int token: 0
    // The overlay does not inherit the screen's direction.
    property bool rightToLeft: false
    property bool confirmed: false
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(520, parent ? parent.width - 80 : 520)
    modal: true
    padding: 24
    closePolicy: Popup.CloseOnEscape
    onAboutToShow: confirmed = false
    onClosed: sections.answerDelete(token, confirmed)

    Connections {
        target: question.sections
        function onEraseWanted(token) {
            question.token = token;
            question.open();
        }
    }
    background: Rectangle {
        radius: 16
        color: question.pal.panel
        border.width: 1
        border.color: question.pal.header
    }
    contentItem: Column {
        spacing: 12
        LayoutMirroring.enabled: question.rightToLeft
        LayoutMirroring.childrenInherit: true
        Text {
            textFormat: Text.PlainText
            objectName: "eraseTitle"
            width: question.availableWidth
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            text: question.sections.text("I18n.wipeBtn")
            font.pixelSize: 17
            font.weight: Font.DemiBold
            color: "white"
        }
        Text {
            textFormat: Text.PlainText
            objectName: "eraseText"
            width: question.availableWidth
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            text: question.sections.text("I18n.wipeConfirm")
            font.pixelSize: 13
            color: question.pal.textSecondary
        }
        Flow {
            width: question.availableWidth
            spacing: 12
            SectionButton {
                objectName: "eraseConfirm"
                label: question.sections.text("I18n.wipeBtn")
                // The destructive choice.
                labelColour: "#FF6B6B"
                onClicked: {
                    question.confirmed = true;
                    question.close();
                }
            }
            SectionButton {
                objectName: "eraseCancel"
                label: question.sections.text("I18n.favNameCancel")
                onClicked: question.close()
            }
        }
    }
}
