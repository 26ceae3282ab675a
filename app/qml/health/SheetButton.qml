import QtQuick
import QtQuick.Controls

// A button of the report sheet: 28-point label on one line, 76 points tall. The primary one
// is light with dark text, the others outlined in the scheme's soft accent. Compact, for a
// row that is short of room, the label is 24 points with less padding; a label wider than the
// button it was given is elided.
Button {
    id: button
    property bool primary: false
    property var pal
    property bool compact: false
    property real minimumWidth: 0
    // The widths the label needs at full size and compact, whatever the button is given.
    readonly property real fullWidth: Math.max(minimumWidth, Math.ceil(fullProbe.implicitWidth) + 2 * 32)
    readonly property real compactWidth: Math.max(minimumWidth, Math.ceil(compactProbe.implicitWidth) + 2 * 20)

    implicitHeight: 76
    implicitWidth: compact ? compactWidth : fullWidth
    leftPadding: compact ? 20 : 32
    rightPadding: compact ? 20 : 32
    topPadding: 0
    bottomPadding: 0
    font.pixelSize: compact ? 24 : 28
    font.weight: Font.Medium

    Text {
        id: fullProbe
        textFormat: Text.PlainText
        visible: false
        text: button.text
        font.family: button.font.family
        font.pixelSize: 28
        font.weight: Font.Medium
    }
    Text {
        id: compactProbe
        textFormat: Text.PlainText
        visible: false
        text: button.text
        font.family: button.font.family
        font.pixelSize: 24
        font.weight: Font.Medium
    }

    contentItem: Text {
        textFormat: Text.PlainText
        objectName: "sheetButtonLabel"
        text: button.text
        font: button.font
        color: button.primary ? button.pal.textOnFocus : Qt.rgba(1, 1, 1, 242 / 255)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        maximumLineCount: 1
        elide: Text.ElideRight
    }
    background: Rectangle {
        radius: 16
        color: button.primary ? button.pal.focusSel : "transparent"
        border.width: button.primary ? 0 : 3
        border.color: button.pal.accentSoft
    }
}
