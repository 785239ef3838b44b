"""Data files for the terminal tests, written field by field in the program's byte layout
(little-endian, code page 437 texts), so a test can start from a competition without typing it.

Python standard library only.
"""

import struct

CATEGORIES = 11
VERSION = 2.0201

# The built-in rating basis: swim reference, points per half second, run reference, points per
# second, shooting reference rings, points per ring; times in hundredths.
DEFAULT_BASIS = [
    (9000, 6, 24000, 6, 85, 12), (14000, 6, 22000, 6, 155, 12), (7400, 6, 19000, 6, 155, 12),
    (17400, 5, 46000, 5, 165, 12), (15000, 5, 40000, 5, 165, 12), (17400, 5, 46000, 5, 172, 12),
    (23400, 4, 63000, 4, 172, 12), (17400, 5, 46000, 5, 172, 12), (23400, 4, 63000, 4, 172, 12),
    (17400, 5, 46000, 5, 172, 12), (23400, 4, 85500, 3, 172, 12),
]


def text(value, size):
    data = value.encode("cp437")[: size - 1]
    return data + b"\0" * (size - len(data))


class Participant:
    def __init__(self, name, first_name="", sex="M", group="S", birth_year=80, club="", horse="",
                 best_run_time=0, run_time=0, swim_time=0, ride_time=0, shooting_rings=0,
                 fencing_wins=0, riding_points=0):
        self.__dict__.update(locals())
        del self.__dict__["self"]

    def record(self):
        data = text(self.name, 14) + text(self.first_name, 14)
        data += struct.pack("<hh", self.birth_year, 0)
        data += self.sex.encode("cp437") + self.group.encode("cp437")
        data += text(self.club, 14) + text(self.horse, 14)
        data += struct.pack("<iiii", self.best_run_time, self.run_time, self.swim_time, self.ride_time)
        data += struct.pack("<hhh", self.shooting_rings, self.fencing_wins, self.riding_points)
        data += b"\0" * 8
        assert len(data) == 92
        return data


def data_file(participants, title="", date="", basis=DEFAULT_BASIS):
    """The bytes of a data file of the current version with the built-in list settings."""
    data = text("MALVETRIN", 20) + struct.pack("<dh", VERSION, len(participants))
    data += text(title, 60) + text(date, 15) + struct.pack("<h", 0)
    for p in participants:
        data += p.record()
    column = lambda k: [row[k] for row in basis]  # noqa: E731
    data += struct.pack("<11i", *column(2)) + struct.pack("<11h", *column(3))
    data += struct.pack("<11i", *column(0)) + struct.pack("<11h", *column(1))
    data += struct.pack("<hhhh", 10, 8, 6, 8) + b"\0" * 36
    data += struct.pack("<11h", *column(4)) + struct.pack("<11h", *column(5))
    data += struct.pack("<11h", *[2] * CATEGORIES) + struct.pack("<11h", *[0] * CATEGORIES)
    data += struct.pack("<11h", *[1100] * CATEGORIES) + struct.pack("<hh", 20, 24)
    return data
