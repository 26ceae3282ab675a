import QtQuick
import QtQuick.Window

// The icon of a key ("heart.fill", "od_tam_ekran"), tinted with `color`, in a square of
// `size` points; empty space when there is no icon.
Item {
    id: icon
    property string key
    property real size: 16
    property color color: "white"

    implicitWidth: size
    implicitHeight: size

    Image {
        anchors.centerIn: parent
        width: icon.size
        height: icon.size
        readonly property int side: Math.max(1, Math.ceil(icon.size * Screen.devicePixelRatio))
        sourceSize: Qt.size(side, side)
        source: icon.key.length > 0 ? "image://simge/" + icon.key + "/" + icon.color.toString().substring(1) : ""
        fillMode: Image.PreserveAspectFit
        smooth: true
    }
}
