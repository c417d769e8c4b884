#!/usr/bin/python3
"""Prints an .xlsx workbook as JSON for the tests: per sheet its name,
merged ranges, column widths and every cell with its value, formula and
style (font, fill, borders, alignment, number format). Reads the file with
the standard library only (zipfile and ElementTree)."""

import datetime
import json
import re
import sys
import zipfile
import xml.etree.ElementTree as ET

NS = {
    "m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
    "r": "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "p": "http://schemas.openxmlformats.org/package/2006/relationships",
}
BUILTIN_FORMATS = {0: "General", 14: "mm-dd-yy", 22: "m/d/yy h:mm"}


def color(node):
    if node is None:
        return None
    rgb = node.get("rgb")
    return rgb[-6:].upper() if rgb else None


def read_styles(z):
    if "xl/styles.xml" not in z.namelist():
        return []
    root = ET.fromstring(z.read("xl/styles.xml"))
    formats = dict(BUILTIN_FORMATS)
    for f in root.findall("m:numFmts/m:numFmt", NS):
        formats[int(f.get("numFmtId"))] = f.get("formatCode")
    fonts = []
    for f in root.findall("m:fonts/m:font", NS):
        sz, name = f.find("m:sz", NS), f.find("m:name", NS)
        fonts.append({
            "size": float(sz.get("val")) if sz is not None else None,
            "name": name.get("val") if name is not None else None,
            "bold": f.find("m:b", NS) is not None,
            "color": color(f.find("m:color", NS)),
        })
    fills = []
    for f in root.findall("m:fills/m:fill", NS):
        p = f.find("m:patternFill", NS)
        solid = p is not None and p.get("patternType") == "solid"
        fills.append(color(p.find("m:fgColor", NS)) if solid else None)
    borders = []
    for b in root.findall("m:borders/m:border", NS):
        sides = {}
        for side in ("left", "right", "top", "bottom"):
            s = b.find("m:" + side, NS)
            sides[side] = s.get("style") if s is not None else None
        borders.append(sides)
    styles = []
    for xf in root.findall("m:cellXfs/m:xf", NS):
        al = xf.find("m:alignment", NS)
        styles.append({
            "font": fonts[int(xf.get("fontId", 0))],
            "fill": fills[int(xf.get("fillId", 0))],
            "border": borders[int(xf.get("borderId", 0))],
            "align": al.get("horizontal") if al is not None else None,
            "wrap": al is not None and al.get("wrapText") == "1",
            "numFmt": formats.get(int(xf.get("numFmtId", 0)), ""),
        })
    return styles


def excel_date(serial):
    return (datetime.datetime(1899, 12, 30) + datetime.timedelta(days=serial)).isoformat(
        timespec="seconds")


def is_date_format(fmt):
    return bool(re.search(r"[dyhs]", re.sub(r'"[^"]*"', "", fmt or "").lower())) and fmt != "General"


def read_sheet(z, path, strings, styles):
    root = ET.fromstring(z.read(path))
    cells = {}
    for c in root.findall("m:sheetData/m:row/m:c", NS):
        style = styles[int(c.get("s", 0))] if styles else {}
        kind = c.get("t", "n")
        v, f = c.find("m:v", NS), c.find("m:f", NS)
        text = v.text if v is not None else None
        cell = dict(style)
        if kind == "s":
            cell["value"] = strings[int(text)]
        elif kind == "b":
            cell["value"] = text == "1"
        elif kind in ("str", "inlineStr"):
            cell["value"] = text if kind == "str" else "".join(
                t.text or "" for t in c.iter("{%s}t" % NS["m"]))
        elif text is not None:
            number = float(text)
            cell["value"] = number
            if is_date_format(style.get("numFmt")):
                cell["date"] = excel_date(number)
        else:
            cell["value"] = None
        cell["type"] = kind
        if f is not None:
            cell["formula"] = "=" + (f.text or "")
        cells[c.get("r")] = cell
    merges = [m.get("ref") for m in root.findall("m:mergeCells/m:mergeCell", NS)]
    widths = {}
    for col in root.findall("m:cols/m:col", NS):
        for i in range(int(col.get("min")), int(col.get("max")) + 1):
            widths[str(i)] = float(col.get("width"))
    return {"cells": cells, "merges": merges, "widths": widths}


def dump(file_name):
    with zipfile.ZipFile(file_name) as z:
        strings = []
        if "xl/sharedStrings.xml" in z.namelist():
            for si in ET.fromstring(z.read("xl/sharedStrings.xml")).findall("m:si", NS):
                strings.append("".join(t.text or "" for t in si.iter("{%s}t" % NS["m"])))
        styles = read_styles(z)
        rels = {r.get("Id"): r.get("Target")
                for r in ET.fromstring(z.read("xl/_rels/workbook.xml.rels")).findall("p:Relationship", NS)}
        sheets = []
        for s in ET.fromstring(z.read("xl/workbook.xml")).findall("m:sheets/m:sheet", NS):
            target = rels[s.get("{%s}id" % NS["r"])].lstrip("/")
            path = target if target.startswith("xl/") else "xl/" + target
            sheet = read_sheet(z, path, strings, styles)
            sheet["name"] = s.get("name")
            sheets.append(sheet)
    return {"sheets": sheets}


if __name__ == "__main__":
    json.dump(dump(sys.argv[1]), sys.stdout, ensure_ascii=False)
