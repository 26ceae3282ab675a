import QtQuick
import QtQuick.Controls

// A section's push button on the panel colour; its label shrinks rather than being cut in a
// narrow card.
Button {
    id: button
    property var pal: theme
    property string label
    property color labelColour: "#f2f2f2"
    text: label
    implicitWidth: Math.min(parent ? parent.width : 9999, label_.implicitWidth + leftPadding + rightPadding)
    leftPadding: 14
    rightPadding: 14
    topPadding: 7
    bottomPadding: 7
    background: Rectangle {
        radius: 8
        color: button.down ? button.pal.header : button.pal.panel
        border.width: button.visualFocus ? 2 : 1
        border.color: button.visualFocus ? button.pal.accent : Qt.rgba(1, 1, 1, 0.12)
    }
    contentItem: Text {
        id: label_
        textFormat: Text.PlainText
        objectName: "buttonLabel"
        text: button.label
        font.pixelSize: 13
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 9
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: button.labelColour
    }
}
