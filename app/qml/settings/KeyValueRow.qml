import QtQuick

// A label and its value as the settings pages show them: the label in the secondary colour
// in a 170 wide frame, the value in the body font, on one text baseline.
Row {
    id: row
    property var pal
    property string label
    property string value
    spacing: 8

    Text {
        textFormat: Text.PlainText
        objectName: "kvLabel"
        width: 170
        text: row.label
        font.pixelSize: 13
        color: row.pal.textSecondary
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
    }
    Text {
        textFormat: Text.PlainText
        objectName: "kvValue"
        text: row.value
        font.pixelSize: 13
        color: "white"
    }
}
