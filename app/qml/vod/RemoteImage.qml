import QtQuick
import Ondrel.Views

// A picture loaded from an address, fitted into its frame or, with `fill`, covering it with the
// overhanging parts cut off. A new address makes a new picture view with its own loader, so a
// reused delegate never shows the previous title's picture; nothing is drawn until it loads.
Item {
    id: remote
    property string url
    property bool fill: false
    readonly property bool loaded: picture.item ? picture.item.loaded : false

    Loader {
        id: picture
        anchors.fill: parent
        sourceComponent: view
    }
    Component {
        id: view
        LogoView {
            objectName: "remoteImage"
            url: remote.url
            fill: remote.fill
        }
    }
    onUrlChanged: {
        picture.active = false
        picture.active = true
    }
}
