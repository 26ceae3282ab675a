import QtQuick
import Ondrel.VodViews
import "../live"

// The films or the series tab: the browsing pane of the holder's browse model, or the empty
// and loading page without one; the detail page over the pane while the holder has a detail
// model, made afresh for every new detail model. The holder attaches itself when its tab is
// shown and when the catalog changes.
Item {
    id: view
    objectName: "vodView"
    // The tab's holder (films or series).
    property var cat
    property var pal

    VodLook {
        id: vodLook
    }
    VodPinAsk {
        id: pinAsk
        model: appModel
    }

    Rectangle {
        anchors.fill: parent
        color: view.pal.base
    }
    Loader {
        objectName: "vodContent"
        anchors.fill: parent
        sourceComponent: view.cat && view.cat.vm ? pane : emptyPage
    }
    Component {
        id: pane
        VodCatalogPane {
            vm: view.cat.vm
            cat: view.cat
            pal: view.pal
            look: vodLook
            pinAsk: pinAsk
        }
    }
    Component {
        id: emptyPage
        VodEmpty {
            look: vodLook
            pal: view.pal
            kind: view.cat ? view.cat.kind : "vod"
            busy: appModel.busy
        }
    }
    // A new detail model always gets a new page; closing it leaves the pane as it was.
    Loader {
        id: detailPage
        objectName: "vodDetailHost"
        anchors.fill: parent
        property var shown: null
        function follow() {
            const d = view.cat ? view.cat.detail : null
            if (d === shown)
                return
            shown = d
            sourceComponent = undefined
            if (d)
                sourceComponent = detail
        }
        Component.onCompleted: follow()
        Connections {
            target: view.cat
            function onDetailChanged() {
                detailPage.follow()
            }
        }
    }
    Component {
        id: detail
        VodDetail {
            d: detailPage.shown
            vm: view.cat.vm
            pal: view.pal
            look: vodLook
            onClose: view.cat.detail = null
        }
    }
    Prompts {
        screen: pinAsk
    }
}
