import QtQuick
import QtQuick.Controls

// A button of the report sheet: 28-point label on one line, 76 points tall. The primary one
// is light with dark text, the others outlined in the scheme's soft accent.
Button {
    id: button
    property bool primary: false
    property var pal

    implicitHeight: 76
    leftPadding: 32
    rightPadding: 32
    topPadding: 0
    bottomPadding: 0
    font.pixelSize: 28
    font.weight: Font.Medium

    contentItem: Text {
        text: button.text
        font: button.font
        color: button.primary ? button.pal.textOnFocus : Qt.rgba(1, 1, 1, 242 / 255)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        maximumLineCount: 1
        elide: Text.ElideNone
    }
    background: Rectangle {
        radius: 16
        color: button.primary ? button.pal.focusSel : "transparent"
        border.width: button.primary ? 0 : 3
        border.color: button.pal.accentSoft
    }
}
