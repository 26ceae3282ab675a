import QtQuick

// A link that opens a web or mail address in the desktop's program for it. Without an
// address the build sets, the link is left out.
Text {
    id: link
    property var sections
    property string title
    property string address
    visible: address !== ""
    width: Math.min(implicitWidth, parent ? parent.width : implicitWidth)
    text: title
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    horizontalAlignment: Text.AlignLeft
    font.pixelSize: 13
    font.underline: area.containsMouse
    color: theme.accentSoft
    Accessible.role: Accessible.Link
    Accessible.name: title
    Accessible.onPressAction: sections.open(address)
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: link.sections.open(link.address)
    }
}
