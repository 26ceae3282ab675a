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
        id: vodPinAsk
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
            pinAsk: vodPinAsk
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
    // A new detail model always gets a new page, made with that model for its whole life;
    // closing it leaves the pane as it was.
    Item {
        id: detailHost
        objectName: "vodDetailHost"
        anchors.fill: parent
        property var shown: null
        property var page: null
        function follow() {
            const d = view.cat ? view.cat.detail : null
            // A gone detail model reads as none here too.
            if (d !== null && d === shown && page)
                return
            shown = d
            if (page) {
                page.visible = false
                page.destroy()
                page = null
            }
            if (d)
                page = detail.createObject(detailHost, {d: d})
        }
        Component.onCompleted: follow()
        Connections {
            target: view.cat
            function onDetailChanged() {
                detailHost.follow()
            }
        }
    }
    Component {
        id: detail
        VodDetail {
            anchors.fill: parent
            vm: view.cat.vm
            pal: view.pal
            look: vodLook
            onClose: view.cat.detail = null
        }
    }
    Prompts {
        screen: vodPinAsk
    }
}
