"""Prints what a reader of an .xlsx workbook sees, as JSON: the sheet names,
every worksheet's non-empty cells with their values and links, and every
chart sheet's series (name, X and Y ranges). Read with openpyxl."""
import json
import sys

import openpyxl


def describe(path):
    book = openpyxl.load_workbook(path)
    cells = {}
    for sheet in book.worksheets:
        cells[sheet.title] = [
            [c.coordinate, c.value, c.hyperlink.location if c.hyperlink else None]
            for row in sheet.iter_rows() for c in row if c.value is not None
        ]
    charts = {}
    for sheet in book.chartsheets:
        charts[sheet.title] = [
            [s.tx.strRef.f if s.tx and s.tx.strRef else (s.tx.v if s.tx else None),
             s.xVal.numRef.f, s.yVal.numRef.f]
            for chart in sheet._charts for s in chart.series
        ]
    return {"sheets": book.sheetnames, "cells": cells, "charts": charts}


if __name__ == "__main__":
    json.dump(describe(sys.argv[1]), sys.stdout)
