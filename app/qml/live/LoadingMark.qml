import QtQuick
import "../common"

// The loading icon with an optional line of text, in a column or a row.
Item {
    id: mark
    property int iconSize: 72
    property int textSize: 30
    property bool horizontal: false
    property bool showText: true
    property int gap: horizontal ? 24 : 20
    implicitWidth: horizontal ? icon.width + (showText ? gap + label.implicitWidth : 0)
                              : Math.max(icon.width, showText ? label.implicitWidth : 0)
    implicitHeight: horizontal ? Math.max(icon.height, label.implicitHeight)
                               : icon.height + (showText ? gap + label.implicitHeight : 0)

    AppIcon {
        id: icon
        objectName: "loadingIcon"
        key: "sy_yukleniyor"
        size: mark.iconSize
        color: Qt.rgba(1, 1, 1, 0.85)
        x: mark.horizontal ? 0 : (mark.width - width) / 2
        y: mark.horizontal ? (mark.height - height) / 2 : 0
        RotationAnimation on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
        }
    }
    Text {
        id: label
        textFormat: Text.PlainText
        visible: mark.showText
        text: overlayRules.t("I18n.videoPreparing")
        font.pixelSize: mark.textSize
        color: "white"
        x: mark.horizontal ? icon.width + mark.gap : (mark.width - implicitWidth) / 2
        y: mark.horizontal ? (mark.height - implicitHeight) / 2 : icon.height + mark.gap
    }
}
