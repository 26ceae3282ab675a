import QtQuick
import QtQuick.Controls
import Ondrel.Settings
import "qrc:/qt/qml/Ondrel/live" as Live

// The settings screen: the account entry and the groups in a sidebar at the leading edge, the
// selected entry's title and page beside it. Made anew each time the tab is shown.
Item {
    id: view
    objectName: "settingsView"
    property var pal: theme
    // "konto" for the account, otherwise the selected group's title key.
    property string tab: "konto"
    readonly property alias screen: screen
    readonly property alias page: pageHost
    readonly property alias sections: sections

    LayoutMirroring.enabled: screen.rightToLeft
    LayoutMirroring.childrenInherit: true

    SettingsScreenModel {
        id: screen
    }
    SettingsSections {
        id: sections
    }
    Component.onCompleted: {
        tab = screen.initialTab();
        showPage();
    }
    onTabChanged: showPage()

    // A new page for every selection, so switching groups starts each page afresh.
    function showPage() {
        pageHost.sourceComponent = undefined;
        if (tab === screen.accountId)
            pageHost.sourceComponent = accountPage;
        else if (screen.group(tab).titleKey !== undefined)
            pageHost.sourceComponent = groupPage;
    }

    Rectangle {
        id: sidebar
        objectName: "settingsSidebar"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 240
        color: Qt.rgba(view.pal.base.r, view.pal.base.g, view.pal.base.b, 0.6)

        Flickable {
            anchors.fill: parent
            contentWidth: width
            contentHeight: rows.height + 28
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: rows
                anchors.left: parent.left
                anchors.leftMargin: 10
                y: 14
                width: sidebar.width - 20
                spacing: 2

                SideRow {
                    objectName: "sideRow_" + rowId
                    width: rows.width
                    pal: view.pal
                    rowId: screen.accountId
                    icon: screen.accountIcon
                    title: screen.text(screen.accountTitleKey)
                    tint: screen.accountTint
                    selected: view.tab === rowId
                    onPicked: id => view.tab = id
                }
                Item {
                    width: 1
                    height: 10
                }
                Repeater {
                    model: screen.groups
                    SideRow {
                        required property var modelData
                        objectName: "sideRow_" + rowId
                        width: rows.width
                        pal: view.pal
                        rowId: modelData.titleKey
                        icon: modelData.icon
                        title: screen.text(modelData.titleKey)
                        tint: modelData.tint
                        selected: view.tab === rowId
                        onPicked: id => view.tab = id
                    }
                }
            }
        }
    }
    Rectangle {
        id: divider
        anchors.left: sidebar.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 1
        color: Qt.rgba(1, 1, 1, 0.12)
    }
    Rectangle {
        id: pageArea
        objectName: "settingsPageArea"
        anchors.left: divider.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        color: view.pal.base

        Text {
            id: title
            textFormat: Text.PlainText
            objectName: "settingsTitle"
            anchors.left: parent.left
            anchors.right: parent.right
            height: 56
            leftPadding: 28
            rightPadding: 28
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            text: screen.text(view.tab === screen.accountId ? screen.accountTitleKey : view.tab)
            font.pixelSize: 20
            font.bold: true
            color: "#f2f2f2"
        }
        Loader {
            id: pageHost
            objectName: "settingsPage"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: title.bottom
            anchors.bottom: parent.bottom
        }
    }
    Component {
        id: accountPage
        AccountPane {
            pal: view.pal
            sections: view.sections
        }
    }
    Component {
        id: groupPage
        GroupTab {
            pal: view.pal
            group: screen.group(view.tab)
            texts: screen
            sections: view.sections
        }
    }
    // The PIN and confirmation prompts of the sections, over the whole screen.
    Live.Prompts {
        screen: sections
    }
    EraseQuestion {
        sections: view.sections
        pal: view.pal
        rightToLeft: screen.rightToLeft
    }
}
