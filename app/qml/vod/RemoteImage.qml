import QtQuick
import Ondrel.Views

// A picture loaded from an address, fitted into its frame or, with `fill`, covering it with the
// overhanging parts cut off. A new address drops the old picture at once, so a reused delegate
// never shows the previous title's picture; nothing is drawn until it loads.
Item {
    id: remote
    property string url
    property bool fill: false
    readonly property bool loaded: picture.loaded

    LogoView {
        id: picture
        objectName: "remoteImage"
        anchors.fill: parent
        url: remote.url
        fill: remote.fill
    }
}
