import QtQuick

// The full-width action button of the maintenance pages: the label in the soft accent on the
// panel colour, without platform chrome.
Rectangle {
    id: button
    property var pal
    property string label
    property bool dimmed: false
    signal clicked

    height: 44
    radius: 12
    color: pal.panel
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: button.clicked()
    Keys.onSpacePressed: button.clicked()

    Text {
        textFormat: Text.PlainText
        objectName: "buttonLabel"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 24)
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        text: button.label
        font.pixelSize: 15
        font.weight: Font.Medium
        color: button.pal.accentSoft
        opacity: button.dimmed ? 0.5 : 1
    }
    MouseArea {
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
