"""The tables of --tables-csv as a user's script reads them: Python's csv module and pandas'
read_csv. Every cell is held against the record's double as the JSON Lines of the same tables
give it (JSON numbers read back exactly in Python), for the sample pass and for golden tables
of values that catch a writer short of digits.

pandas' read_csv with its defaults reads the names, times and empty cells as they are, but its
default number converter is not correctly rounded: of realistic 16- and 17-digit numbers about
one in seven comes back as a neighbouring double. float_precision="round_trip" reads every
number exactly, and is what the README tells pandas users.

Environment: SKARVEL_CLI (the built skarvel-cli), SKARVEL_SAMPLE (a capture),
SKARVEL_EXPORT_GOLDEN (the folder of tables_beacon.csv, tables_obc.csv and tables.jsonl).
"""
import csv
import json
import math
import os
import struct
import subprocess
import tempfile
import unittest

import pandas as pd

TABLES = ("beacon", "obc")


def bits(value):
    return struct.pack("<d", value)


def json_records(path):
    """The records of each table, in table order, as dicts of rx_time and values."""
    records = {table: [] for table in TABLES}
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            # Whole numbers as floats too, so "-0" keeps its sign.
            record = json.loads(line, parse_int=float)
            records[record["table"]].append(record)
    return records


class TablesReadBack(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        base = os.path.join(cls.folder.name, "pass")
        subprocess.run([os.environ["SKARVEL_CLI"], "--locale", "de_DE", "--tables-csv", base,
                        "--json", base + ".jsonl", os.environ["SKARVEL_SAMPLE"]], check=True)
        golden = os.environ["SKARVEL_EXPORT_GOLDEN"]
        cls.cases = {
            "sample pass": ({t: f"{base}_{t}.csv" for t in TABLES}, json_records(base + ".jsonl")),
            "golden tables": ({t: os.path.join(golden, f"tables_{t}.csv") for t in TABLES},
                              json_records(os.path.join(golden, "tables.jsonl"))),
        }

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def each_table(self):
        """(case and table, csv path, JSON records) of every table."""
        return [(f"{name}, {table}", paths[table], records[table])
                for name, (paths, records) in self.cases.items() for table in TABLES]

    def check_header(self, header, records):
        captions = list(records[0]["values"])
        self.assertEqual(header[0], "rx_time_utc")
        self.assertEqual(len(header), len(captions) + 1)
        for column, caption in zip(header[1:], captions):
            self.assertTrue(column == caption or column.startswith(caption + " ("), (column, caption))

    def test_csv_module_reads_every_value_exactly(self):
        for name, path, records in self.each_table():
            with self.subTest(name), open(path, newline="", encoding="utf-8") as file:
                rows = list(csv.reader(file))
                self.check_header(rows[0], records)
                self.assertEqual(len(rows) - 1, len(records))
                for row, record in zip(rows[1:], records):
                    self.assertEqual(row[0], record["rx_time"] or "")
                    for cell, value in zip(row[1:], record["values"].values()):
                        if value is None:
                            self.assertEqual(cell, "")
                        else:
                            self.assertEqual(bits(float(cell)), bits(value), cell)

    def test_pandas_reads_names_times_and_empty_cells_with_its_defaults(self):
        for name, path, records in self.each_table():
            with self.subTest(name):
                frame = pd.read_csv(path)
                self.check_header(list(frame.columns), records)
                self.assertEqual(len(frame), len(records))
                times = pd.to_datetime(frame["rx_time_utc"], utc=True)
                for time, record in zip(times, records):
                    if record["rx_time"] is None:
                        self.assertTrue(pd.isna(time))
                    else:
                        self.assertEqual(time, pd.Timestamp(record["rx_time"]))
                for column, caption in zip(frame.columns[1:], records[0]["values"]):
                    # Whole numbers throughout make an int64 column, others float64.
                    self.assertTrue(pd.api.types.is_numeric_dtype(frame[column]), column)
                    missing = [record["values"][caption] is None for record in records]
                    self.assertEqual(list(frame[column].isna()), missing, column)

    def test_pandas_reads_every_value_exactly_with_round_trip_numbers(self):
        for name, path, records in self.each_table():
            with self.subTest(name):
                frame = pd.read_csv(path, float_precision="round_trip")
                for column, caption in zip(frame.columns[1:], records[0]["values"]):
                    for read, record in zip(frame[column], records):
                        value = record["values"][caption]
                        if value is None:
                            self.assertTrue(math.isnan(read))
                        else:
                            # Equal as numbers: a column of whole numbers is int64, where -0 is 0.
                            self.assertEqual(float(read), value, (column, value))


if __name__ == "__main__":
    unittest.main()
