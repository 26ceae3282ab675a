import QtQuick
import QtQuick.Controls
import "../common"

// The left column of the live screen: the header naming the selected group, then either the
// group rows (with the country switch, rail and heading) or the channel rows of the group.
Item {
    id: column
    property var screen
    property var pal
    property var menu

    // The header: the group's title, the mode icon and, over a sortable channel list, the pill.
    Item {
        id: header
        objectName: "groupHeader"
        width: column.width
        height: 84

        MouseArea {
            anchors.fill: parent
            onClicked: column.screen.toggleGroups()
        }
        Row {
            anchors.left: parent.left
            anchors.leftMargin: 36
            anchors.verticalCenter: parent.verticalCenter
            spacing: 14
            GroupTitle {
                objectName: "headerTitle"
                anchors.verticalCenter: parent.verticalCenter
                maxWidth: header.width - 72 - 40 - (pill.visible ? pill.width + 14 : 0)
                title: { column.screen.revision; return column.screen.groupTitle(appModel.group, undefined) }
                color: "white"
                accent: column.pal.accent
            }
            AppIcon {
                objectName: "headerIcon"
                anchors.verticalCenter: parent.verticalCenter
                key: appModel.showGroups ? "sy_kapat" : "sy_asagi"
                size: 26
                color: column.pal.textSecondary
            }
        }
        SortPill {
            id: pill
            objectName: "sortPill"
            anchors.right: parent.right
            anchors.rightMargin: 36
            anchors.verticalCenter: parent.verticalCenter
            visible: !appModel.showGroups && column.screen.liveSortable
            values: column.screen.sortPill
            pal: column.pal
            onClicked: column.screen.cycleSort()
        }
    }

    Row {
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        width: column.width

        CountryRail {
            id: rail
            objectName: "countryRail"
            height: parent.height
            visible: appModel.showGroups && column.screen.countryToggleShown && appModel.countryOn
            width: visible ? 98 : 0
            screen: column.screen
            pal: column.pal
        }
        Item {
            width: column.width - rail.width
            height: parent.height

            ListView {
                id: groups
                objectName: "groupList"
                anchors.fill: parent
                visible: appModel.showGroups
                clip: true
                model: column.screen.groupRows
                reuseItems: true
                ScrollBar.vertical: ScrollBar {}
                header: Column {
                    width: groups.width
                    CountrySwitch {
                        visible: column.screen.countryToggleShown
                        width: parent.width
                        pal: column.pal
                        screen: column.screen
                    }
                    CountryHeading {
                        visible: column.screen.countryToggleShown && appModel.countryOn
                                 && column.screen.countryHeading !== ""
                        width: parent.width
                        text: column.screen.countryHeading
                        pal: column.pal
                    }
                    GroupRow {
                        objectName: "allChannelsRow"
                        visible: !(column.screen.countryToggleShown && appModel.countryOn
                                   && column.screen.countryHeading !== "")
                        width: parent.width
                        rowKey: ""
                        screen: column.screen
                        pal: column.pal
                        menu: column.menu
                    }
                }
                delegate: GroupRow {
                    required property string key
                    required property var plain
                    objectName: "groupRow_" + key
                    width: groups.width
                    rowKey: key
                    plainLabel: plain
                    screen: column.screen
                    pal: column.pal
                    menu: column.menu
                }
            }
            ListView {
                id: channels
                objectName: "channelList"
                anchors.fill: parent
                visible: !appModel.showGroups
                clip: true
                model: column.screen.channelRows
                reuseItems: true
                ScrollBar.vertical: ScrollBar {}
                delegate: ChannelRow {
                    width: channels.width
                    screen: column.screen
                    pal: column.pal
                    menu: column.menu
                }
            }
        }
    }
}
