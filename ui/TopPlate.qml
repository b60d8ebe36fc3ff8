import QtQuick

// The left half of the radio body: the speaker grille in its frame and, under
// it, the maker's plate with the model text, its badge and the band legends.
Item {
    id: root

    property url grilleSource: ""

    implicitWidth: 560
    implicitHeight: 369

    Rectangle {
        id: grilleFrame
        objectName: "grilleFrame"
        x: 15
        y: 13
        width: root.width - 30
        // What the paddings, the spacing and the 44 px plate row leave.
        height: root.height - 13 - 11 - 10 - 44
        radius: 4
        border.width: 1
        border.color: "#050606"
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.darkEdge }
            GradientStop { position: 1.0; color: Theme.darkFill }
        }

        // Covers the whole frame, cropped rather than letterboxed; nothing
        // is drawn until the picture exists.
        Image {
            objectName: "grillePicture"
            anchors.fill: parent
            source: root.grilleSource
            fillMode: Image.PreserveAspectCrop
            horizontalAlignment: Image.AlignHCenter
            verticalAlignment: Image.AlignVCenter
            clip: true
            smooth: true
            cache: false
            Accessible.role: Accessible.Graphic
        }
    }

    Item {
        id: plateRow
        objectName: "plateRow"
        x: 15
        y: grilleFrame.y + grilleFrame.height + 10
        width: root.width - 30
        height: 44

        Item {
            id: modelColumn
            objectName: "modelColumn"
            x: 0
            y: 0
            width: Math.max(modelText.implicitWidth, 100)
            height: 44

            // The text's box takes what the badge leaves, but never less
            // than its own line; the badge always sits 3 below it.
            TextLabel {
                id: modelText
                objectName: "modelText"
                x: 0
                y: 0
                width: modelColumn.width
                height: Math.max(44 - 3 - 12, implicitHeight)
                text: "ZR-517"
                font.family: Theme.ui
                font.pixelSize: 34
                font.weight: Font.Bold
                font.letterSpacing: 0.5
                color: Theme.brandText
                horizontalAlignment: Text.AlignLeft
                verticalAlignment: Text.AlignBottom
            }

            Rectangle {
                objectName: "plateBadge"
                x: 0
                y: modelText.height + 3
                width: 100
                height: 12
                radius: 1
                gradient: Gradient {
                    GradientStop { position: 0.0; color: "#c33a2e" }
                    GradientStop { position: 1.0; color: "#97271e" }
                }

                TextLabel {
                    x: 5
                    y: 1
                    text: "PLL SYNTHESIZED RECEIVER"
                    font.family: Theme.mono
                    font.pointSize: 6.2 * 0.75  // 6.2 px
                    font.letterSpacing: 0.8
                    color: "#f4e9e4"
                }
            }
        }

        // Two lines against the plate row's right edge; the spare height is
        // shared equally and each line sits at the top of its share.
        Item {
            id: legendColumn
            objectName: "legendColumn"
            x: modelColumn.width
            y: 0
            width: plateRow.width - modelColumn.width
            height: 44

            readonly property real share: Math.max(0, (height - 4 - bandList.implicitHeight - brand.implicitHeight) / 2)

            TextLabel {
                id: bandList
                objectName: "bandList"
                x: legendColumn.width - width
                y: 0
                text: "FM STEREO / LW / MW / SW SSB / AIR"
                font.family: Theme.mono
                font.pointSize: 6.2 * 0.75  // 6.2 px
                color: "#a7adae"
                horizontalAlignment: Text.AlignRight
            }
            TextLabel {
                id: brand
                objectName: "plateBrand"
                // The toolkit spaces the last letter too: the line's box
                // reaches past the edge by that much, so the letters end at it.
                x: legendColumn.width - width + font.letterSpacing
                y: bandList.implicitHeight + legendColumn.share + 4
                text: "KORVANE"
                font.family: Theme.ui
                font.pixelSize: 14
                font.weight: Font.ExtraBold
                font.letterSpacing: 3
                color: "#dfe2dd"
                horizontalAlignment: Text.AlignRight
            }
        }
    }
}
