// The list pages and the index: a tapped entry shows itself selected and opens the page its href
// names. reset() takes the selection away again, when the page is left or shown from the history.
function reset() {
    $("li.selected, td.selected").removeClass("selected");
}

$(function () {
    $(document).on("click", "li[href], td[href]", function () {
        var target = $(this).attr("href");
        if (!target) {
            return;
        }
        $(this).addClass("selected");
        window.location.href = target;
    });
    $(window).on("pageshow", reset);
});
