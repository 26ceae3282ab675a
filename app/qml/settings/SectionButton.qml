import QtQuick
import QtQuick.Controls

// A section's push button; its label shrinks rather than being cut in a narrow card.
Button {
    id: button
    property string label
    text: label
    implicitWidth: Math.min(parent ? parent.width : 9999, label_.implicitWidth + leftPadding + rightPadding)
    contentItem: Text {
        id: label_
        objectName: "buttonLabel"
        text: button.label
        font.pixelSize: 13
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 9
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: "#f2f2f2"
    }
}
