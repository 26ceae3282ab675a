import QtQuick

// A label and a selectable value: the label in the secondary colour in a 170 wide frame, the
// value in the body font or, for identifiers, the monospaced one.
Row {
    id: row
    property var pal: theme
    property string label
    property string value
    property bool mono: false
    width: parent ? parent.width : implicitWidth
    spacing: 8

    Text {
        textFormat: Text.PlainText
        objectName: "kvLabel"
        width: 170
        text: row.label
        font.pixelSize: 13
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: 9
        color: row.pal.textSecondary
        horizontalAlignment: Text.AlignLeft
    }
    TextEdit {
        objectName: "kvValue"
        textFormat: TextEdit.PlainText
        width: Math.max(0, row.width - 178)
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        text: row.value
        font.pixelSize: 13
        font.family: row.mono ? "monospace" : font.family
        color: "white"
        selectionColor: row.pal.accent
    }
}
