import QtQuick

// A titled identifier of the account page: the value in the monospaced font on one line,
// shrinking to 40 % before it would be cut, and selectable so it can be copied.
Column {
    id: block
    property var pal
    property string title
    property string value
    spacing: 2
    Text {
        textFormat: Text.PlainText
        width: block.width
        text: block.title
        font.pixelSize: 13
        font.weight: Font.Medium
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 9
        horizontalAlignment: Text.AlignLeft
        color: block.pal.accentSoft
    }
    TextMetrics {
        id: full
        font.family: "monospace"
        font.pixelSize: 24
        text: block.value
    }
    TextEdit {
        objectName: "identityValue"
        textFormat: TextEdit.PlainText
        width: block.width
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.NoWrap
        text: block.value
        font.family: "monospace"
        // Whole pixels, rounded down so the shrunk value still fits.
        font.pixelSize: Math.max(10, Math.floor(Math.min(24, full.advanceWidth > 0 ? 24 * block.width / full.advanceWidth
                                                                                   : 24)))
        color: Qt.rgba(1, 1, 1, 242 / 255)
        selectionColor: block.pal.accent
        horizontalAlignment: TextEdit.AlignLeft
        clip: true
    }
}
