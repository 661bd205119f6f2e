#!/usr/bin/env python3
"""Reads a KML or KMZ as a phone map app would, with fastkml.

read_kml.py <file> [<doc.kml out>]: prints one JSON object: the placemarks in
order (name, longitude, latitude, description) and the lines (their points).
A KMZ must hold doc.kml first and every still its descriptions name; doc.kml
is written to the second argument for other readers. Exits 1 with a reason
otherwise.
"""
import json
import re
import sys
import warnings
import zipfile

warnings.simplefilter("ignore")  # fastkml's note that lxml is missing
from fastkml import kml  # noqa: E402


def fail(reason):
    print(reason, file=sys.stderr)
    sys.exit(1)


def features(element):
    for feature in element.features():
        yield feature
        if hasattr(feature, "features"):
            yield from features(feature)


def main():
    path = sys.argv[1]
    if path.endswith(".kmz"):
        with zipfile.ZipFile(path) as archive:
            names = archive.namelist()
            if not names or names[0] != "doc.kml":
                fail("doc.kml is not the first file: %s" % names)
            if archive.testzip() is not None:
                fail("a damaged file in the archive")
            data = archive.read("doc.kml")
            for source in re.findall(r'<img src="([^"]+)"', data.decode("utf-8").replace("&lt;", "<").replace("&quot;", '"')):
                if source not in names:
                    fail("doc.kml names %s, which the archive lacks" % source)
            if len(sys.argv) > 2:
                with open(sys.argv[2], "wb") as out:
                    out.write(data)
    else:
        with open(path, "rb") as file:
            data = file.read()
    document = kml.KML()
    document.from_string(data)
    placemarks, lines = [], []
    for feature in features(document):
        if not isinstance(feature, kml.Placemark):
            continue
        geometry = feature.geometry
        if geometry.geom_type == "Point":
            placemarks.append({"name": feature.name, "longitude": geometry.x, "latitude": geometry.y,
                               "description": feature.description or ""})
        elif geometry.geom_type == "LineString":
            lines.append([list(point) for point in geometry.coords])
    print(json.dumps({"placemarks": placemarks, "lines": lines}, ensure_ascii=False))


main()
