import QtQuick
import Ondrel.Views

// A poster tile: a faint backdrop with the remote picture on top. A new address makes a new
// picture view, so the old picture never shows while the new one loads. The caller sets the
// frame and the clipping.
Item {
    id: poster
    property string url

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(1, 1, 1, 0.08)
    }
    Loader {
        id: picture
        anchors.fill: parent
        sourceComponent: logo
    }
    Component {
        id: logo
        LogoView {
            url: poster.url
        }
    }
    onUrlChanged: {
        picture.active = false
        picture.active = true
    }
}
