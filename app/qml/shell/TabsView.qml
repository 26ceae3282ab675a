import QtQuick
import "../settings"
import "../live"
import "../search"

// The ready layout: the navigation rail at the leading edge and the selected tab beside it.
Item {
    id: tabs
    objectName: "tabsView"
    property var shellState
    property var pal

    Rectangle {
        id: railColumn
        objectName: "railColumn"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 76
        color: tabs.pal.panel

        Rail {
            // Centred in the column beside the 8 points kept on its leading side.
            anchors.left: parent.left
            anchors.leftMargin: 8 + (railColumn.width - 8 - width) / 2
            anchors.verticalCenter: parent.verticalCenter
            tab: tabs.shellState.tab
            tabs: tabs.shellState.railTabs
            pal: tabs.pal
            onPicked: tab => tabs.shellState.tab = tab
        }
    }

    // The selected tab's screen; a tab without one yet shows its title.
    Loader {
        objectName: "tabContent"
        readonly property string title: appModel.text(tabs.shellState.tabTitleKey)
        anchors.left: railColumn.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        sourceComponent: tabs.shellState.tab === "live" ? liveScreen
                                                        : (tabs.shellState.tab === "suchen" && tabs.searchModel
                                                           ? searchScreen
                                                           : (tabs.shellState.tab === "einstellungen" ? settingsScreen
                                                                                                      : placeholder))
    }
    // The search tab's model for the active playlist; none without one, and then no screen.
    readonly property var searchModel: typeof searchTab !== "undefined" && searchTab ? searchTab.model : null
    Component.onCompleted: {
        if (typeof searchTab !== "undefined" && searchTab)
            searchTab.shell = tabs.shellState
        // The films and series holders attach when their tab is shown.
        if (typeof filmCatalog !== "undefined" && filmCatalog)
            filmCatalog.shell = tabs.shellState
        if (typeof seriesCatalog !== "undefined" && seriesCatalog)
            seriesCatalog.shell = tabs.shellState
    }
    Component {
        id: searchScreen
        SearchView {
            model: tabs.searchModel
            pal: tabs.pal
            Component.onCompleted: searchTab.setShown(true)
            Component.onDestruction: searchTab.setShown(false)
        }
    }
    Component {
        id: liveScreen
        LiveView {
            shellState: tabs.shellState
            pal: tabs.pal
        }
    }
    Component {
        id: settingsScreen
        SettingsView {
            pal: tabs.pal
        }
    }
    Component {
        id: placeholder
        TabPlaceholder {
            title: appModel.text(tabs.shellState.tabTitleKey)
            pal: tabs.pal
        }
    }
}
