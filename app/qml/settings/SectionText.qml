import QtQuick

// A wrapped explanation of a section in the secondary colour; it never cuts a line short.
Text {
    property var pal: theme
    property bool caption: false
    width: parent ? parent.width : implicitWidth
    wrapMode: Text.Wrap
    horizontalAlignment: Text.AlignLeft
    textFormat: Text.PlainText
    font.pixelSize: caption ? 11 : 13
    color: pal.textSecondary
}
