import QtQuick

// The label of a check box or radio button of the settings pages: clear of the control's box at
// the leading edge, aligned to it in both writing directions, in the body colour.
Text {
    id: label
    textFormat: Text.PlainText
    property var control
    readonly property real box: control.indicator ? control.indicator.width + control.spacing : 0
    leftPadding: control.mirrored ? 0 : box
    rightPadding: control.mirrored ? box : 0
    horizontalAlignment: Text.AlignLeft
    verticalAlignment: Text.AlignVCenter
    elide: Text.ElideRight
    text: control.text
    font.pixelSize: 13
    color: "#f2f2f2"
}
