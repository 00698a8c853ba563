"""What the game shows and where, as a player meets it from outside: its
captions, its designed sizes and places, its colours, its menus and the places
in the options window. The end-to-end cases check the game against these."""


SCREEN = (1280, 1024)
TITLE = "Zozirovi"
DATA_FILES = ("Chmury.bmp", "Buzka.wav", "Star.wav", "Oklaski.wav")
SOUND_WARNING = "Application not properly installed ! can not found *.wav file, sound is off"

# What the game draws, as the screen shows it.
RED = (255, 0, 0)
SILVER = (192, 192, 192)
STAR_OUTLINE = (190, 110, 0)   # the star's rim, in both of its star frames and nowhere else
PANEL_HEIGHT = 59
FIELD_SIZE = (639, 384)        # playfield bounds the game steers within
START_PLACE = (15, 15)
OUTCOMES = ("Information", "Congratulations")  # the titles of a round's outcome messages
STAR_START = (405, 51)
FACE_MOVE_SECONDS = 6          # the face jumps this often, uncovering what it hid
SACK_BOX = (552, 8, 584, 51)   # the first sack, relative to the panel
BAR_BOX = (80, 16, 377, 25)    # the time bar, relative to the panel

# The main menu as the keyboard walks it: Alt+O opens "Option" on its first item.
MENU = {"File": (0, ["Start", "Close"]),
        "Option": (1, ["Level", "Shape", "Speed"]),
        "Help": (2, ["Help", "About"])}
# The context menu, separators left out.
CONTEXT_MENU = ["Start", "Level", "Help", "Close"]


# Places in the options window, relative to its client area.
OPTION_PLACES = {"Easy": (50, 52), "Medium": (55, 84), "Difficult": (55, 116),
                 "Normal speed": (60, 84), "Turbo": (60, 113), "OK": (346, 51)}
# The middle of each item's radio button on its page, where the dot of the chosen one shows.
OPTION_DOTS = {"Level": {"Easy": (30, 52), "Medium": (30, 84), "Difficult": (30, 116)},
               "Speed": {"Normal speed": (41, 84), "Turbo": (41, 113)}}
